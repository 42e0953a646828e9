// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/voice_file.h"

#include "formats/ibk_file.h"
#include "formats/sbi_file.h"
#include "formats/voice_file_bytes.h"
#include "platform/byte_cursor.h"

std::vector<VoiceRecord> ReadVoiceFile(std::span<const std::uint8_t> bytes) {
  switch (VoiceFileKindOf(bytes)) {
    case VoiceFileKind::kSbi:
      return {ReadSbi(bytes)};
    case VoiceFileKind::kIbk: {
      const IbkVoices voices = ReadIbk(bytes);
      return {voices.begin(), voices.end()};
    }
    case VoiceFileKind::kOther:
      break;
  }
  throw pc::FormatError("not a voice file: it starts with neither SBI 1Ah nor IBK 1Ah");
}
