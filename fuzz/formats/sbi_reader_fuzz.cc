// SPDX-License-Identifier: GPL-2.0-or-later
// SBI files from any bytes: refused with FormatError, or a voice with a
// 10-character name and A0h, B0h 0, which its own file gives back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/sbi_file.h"
#include "platform/byte_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VoiceRecord voice;
  try {
    voice = ReadSbi(std::span(data, size));
  } catch (const pc::FormatError&) {
    return 0;
  }
  if (size < kSbiLeastBytes || voice.name.len != 10) std::abort();
  if (voice.Reg(kFrequencyLowReg) != 0 || voice.Reg(kKeyBlockReg) != 0) std::abort();
  const auto file = SerializeSbi(voice);
  if (!(ReadSbi(file) == voice)) std::abort();
  // The eleven register bytes stand where they stood.
  for (std::size_t i = 36; i < kSbiLeastBytes; ++i)
    if (file[i] != data[i]) std::abort();
  return 0;
}
