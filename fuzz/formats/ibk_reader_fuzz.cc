// SPDX-License-Identifier: GPL-2.0-or-later
// IBK files from any bytes: refused with FormatError, or 128 voices with
// 10-character names and A0h, B0h 0; written again and read back, each
// keeps its registers and the first eight characters of its name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/ibk_file.h"
#include "platform/byte_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IbkVoices voices;
  try {
    voices = ReadIbk(std::span(data, size));
  } catch (const pc::FormatError&) {
    return 0;
  }
  if (size < kIbkFileBytes) std::abort();
  const IbkVoices again = ReadIbk(SerializeIbk(voices));
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const VoiceRecord& v = voices[i];
    if (v.name.len != 10 || v.Reg(kFrequencyLowReg) != 0 || v.Reg(kKeyBlockReg) != 0) std::abort();
    if (again[i].registers != v.registers) std::abort();
    if (again[i].name.view().substr(0, 8) != v.name.view().substr(0, 8)) std::abort();
  }
  return 0;
}
