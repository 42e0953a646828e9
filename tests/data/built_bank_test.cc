// SPDX-License-Identifier: GPL-2.0-or-later
// The ST.BNK that the build writes, read back by the program's own loader.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/song.h"
#include "formats/voice_bank.h"
#include "tests/data/shipped_table.h"
#include "tests/data/voice_sound.h"

namespace {

TEST(BuiltBank, HoldsExactlyTwoHundredRecords) {
  EXPECT_EQ(std::filesystem::file_size(QM_BUILT_BANK), 4000u);
}

TEST(BuiltBank, LoadsIntoTheVoicesOfTheTable) {
  const bank::Table& table = bank_test::ShippedTable();
  ASSERT_TRUE(table.ok()) << table.error;
  BankVoices.fill(Silence);
  VoiceBankSearch search;
  search.places = {{QM_BUILT_BANK, true}};
  SetVoiceBankSearch(search);
  const std::optional<BankFailure> failure = LoadVoiceBank();
  ASSERT_FALSE(failure.has_value()) << failure->reason;
  ASSERT_EQ(table.voices.size(), static_cast<std::size_t>(kBankVoiceCount));
  for (int i = 1; i <= kBankVoiceCount; ++i) {
    const bank::TableVoice& row = table.voices[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(BankVoices[static_cast<std::size_t>(i)], bank_test::TableRecord(row))
        << "voice " << i << " (line " << row.line << ")";
  }
  SetVoiceBankSearch(VoiceBankSearch{});
}

}  // namespace
