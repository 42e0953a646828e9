// SPDX-License-Identifier: GPL-2.0-or-later
// The ROM tables against the closed formulas they come from, entry by entry.
#include <gtest/gtest.h>

#include "chip/tables.h"
#include "operator_formula.h"

namespace {

TEST(RomTables, LogSinEveryEntryMatchesTheFormula) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(chip::kLogSinRom[static_cast<std::size_t>(i)], chip_test::LogSin(i)) << "entry " << i;
  }
}

TEST(RomTables, ExpEveryEntryMatchesTheFormula) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(chip::kExpRom[static_cast<std::size_t>(i)], chip_test::Exp(i)) << "entry " << i;
  }
}

}  // namespace
