// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/voice_file_bytes.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// File byte -> voice register.
constexpr std::array<int, kFileVoiceBytes> kFileOrder = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 11};

constexpr std::size_t kNameLength = decltype(VoiceRecord::name)::Capacity();

}  // namespace

VoiceFileKind VoiceFileKindOf(std::span<const std::uint8_t> bytes) {
  for (const VoiceFileKind kind : {VoiceFileKind::kSbi, VoiceFileKind::kIbk}) {
    const auto magic = VoiceFileMagic(kind);
    if (bytes.size() >= kMagicBytes && std::equal(magic.begin(), magic.end(), bytes.begin()))
      return kind;
  }
  return VoiceFileKind::kOther;
}

void ReadVoiceFileMagic(pc::ByteCursor& bytes, VoiceFileKind kind) {
  const auto magic = VoiceFileMagic(kind);
  for (const std::uint8_t expected : magic) {
    if (bytes.U8("magic") != expected) {
      throw pc::FormatError(std::string("not an ") + (kind == VoiceFileKind::kSbi ? "SBI" : "IBK") +
                            " file: it does not start with " +
                            std::string(magic.begin(), magic.end() - 1) + " 1Ah");
    }
  }
}

std::array<std::uint8_t, kMagicBytes> VoiceFileMagic(VoiceFileKind kind) {
  if (kind == VoiceFileKind::kIbk) return {'I', 'B', 'K', 0x1A};
  return {'S', 'B', 'I', 0x1A};
}

void ReadFileVoiceBytes(pc::ByteCursor& bytes, VoiceRecord& voice) {
  for (const int reg : kFileOrder)
    voice.Reg(reg) = bytes.U8("voice register byte");
}

std::array<std::uint8_t, kFileVoiceBytes> FileVoiceBytes(const VoiceRecord& voice) {
  std::array<std::uint8_t, kFileVoiceBytes> bytes{};
  for (std::size_t i = 0; i < kFileVoiceBytes; ++i)
    bytes[i] = voice.Reg(kFileOrder[i]);
  return bytes;
}

void ReadFileVoiceName(std::span<const std::uint8_t> field, VoiceRecord& voice) {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  std::string name(field.begin(), end);
  name.resize(kNameLength, ' ');
  voice.name = name;
}

void WriteFileVoiceName(const VoiceRecord& voice, std::span<std::uint8_t> field) {
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  if (field.empty()) return;
  // Only blanks: they are the padding the reader puts back (TrimRight
  // would take backspaces too).
  std::string_view name = voice.name.view();
  while (!name.empty() && name.back() == ' ')
    name.remove_suffix(1);
  const std::size_t n = std::min(name.size(), field.size() - 1);
  std::copy_n(name.begin(), n, field.begin());
}
