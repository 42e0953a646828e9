// SPDX-License-Identifier: GPL-2.0-or-later
// ST.BNK's records from any bytes: only whole records, at most 200, every
// name of length 10, the slots past the file untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/song.h"
#include "formats/voice_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BankVoices.fill(Silence);
  const int n = FillBankVoices(std::span(data, size));
  if (n < 0 || n > kBankVoiceCount || static_cast<std::size_t>(n) > size / kBankRecordBytes)
    std::abort();
  for (int i = 1; i <= kBankVoiceCount; ++i) {
    const VoiceRecord& v = BankVoices[static_cast<std::size_t>(i)];
    if (i <= n ? v.name.len != 10 : !(v == Silence)) std::abort();
  }
  return 0;
}
