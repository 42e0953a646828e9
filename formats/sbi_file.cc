// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/sbi_file.h"

#include <algorithm>

#include "formats/voice_file_bytes.h"
#include "platform/byte_cursor.h"

VoiceRecord ReadSbi(std::span<const std::uint8_t> bytes) {
  pc::ByteCursor cursor(bytes);
  ReadVoiceFileMagic(cursor, VoiceFileKind::kSbi);
  VoiceRecord voice = Silence;  // A0h and B0h stay 0
  const std::size_t name_at = cursor.position();
  cursor.Skip(kSbiNameBytes, "voice name");
  ReadFileVoiceName(bytes.subspan(name_at, kSbiNameBytes), voice);
  ReadFileVoiceBytes(cursor, voice);
  return voice;
}

std::array<std::uint8_t, kSbiFileBytes> SerializeSbi(const VoiceRecord& voice) {
  std::array<std::uint8_t, kSbiFileBytes> file{};
  const auto magic = VoiceFileMagic(VoiceFileKind::kSbi);
  std::copy(magic.begin(), magic.end(), file.begin());
  WriteFileVoiceName(voice, std::span(file).subspan(kMagicBytes, kSbiNameBytes));
  const auto regs = FileVoiceBytes(voice);
  std::copy(regs.begin(), regs.end(), file.begin() + kMagicBytes + kSbiNameBytes);
  return file;
}
