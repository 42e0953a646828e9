// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/ibk_file.h"

#include <algorithm>

#include "formats/voice_file_bytes.h"
#include "platform/byte_cursor.h"

namespace {

constexpr std::size_t kNamesAt = 4 + kIbkInstrumentCount * kIbkRecordBytes;  // 2052

}  // namespace

IbkVoices ReadIbk(std::span<const std::uint8_t> bytes) {
  pc::ByteCursor cursor(bytes);
  ReadVoiceFileMagic(cursor, VoiceFileKind::kIbk);
  IbkVoices voices;
  voices.fill(Silence);  // A0h and B0h stay 0
  for (VoiceRecord& voice : voices) {
    ReadFileVoiceBytes(cursor, voice);
    cursor.Skip(kIbkRecordBytes - kFileVoiceBytes, "the record's last five bytes");
  }
  for (VoiceRecord& voice : voices) {
    const std::size_t at = cursor.position();
    cursor.Skip(kIbkNameBytes, "voice name");
    ReadFileVoiceName(bytes.subspan(at, kIbkNameBytes), voice);
  }
  return voices;
}

std::vector<std::uint8_t> SerializeIbk(const IbkVoices& voices) {
  std::vector<std::uint8_t> file(kIbkFileBytes, 0);
  const auto magic = VoiceFileMagic(VoiceFileKind::kIbk);
  std::copy(magic.begin(), magic.end(), file.begin());
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const auto regs = FileVoiceBytes(voices[i]);
    std::copy(regs.begin(), regs.end(), file.begin() + 4 + i * kIbkRecordBytes);
    WriteFileVoiceName(voices[i],
                       std::span(file).subspan(kNamesAt + i * kIbkNameBytes, kIbkNameBytes));
  }
  return file;
}
