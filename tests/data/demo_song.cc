// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/data/demo_song.h"

#include <gtest/gtest.h>

#include "engine/song.h"
#include "formats/qvm_reader.h"
#include "formats/voice_bank.h"
#include "tests/support/temp_dir.h"

namespace demo_test {

std::vector<std::uint8_t> BuiltDemoBytes() {
  return qm_test::ReadFile(QM_BUILT_DEMO);
}

std::unique_ptr<SongImage> BuiltDemo() {
  return ReadQvm(BuiltDemoBytes());
}

void LoadBuiltBank() {
  const std::vector<std::uint8_t> bank = qm_test::ReadFile(QM_BUILT_BANK);
  BankVoices.fill(Silence);
  EXPECT_EQ(FillBankVoices(bank), kBankVoiceCount);
}

}  // namespace demo_test
