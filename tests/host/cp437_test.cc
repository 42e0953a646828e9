// SPDX-License-Identifier: GPL-2.0-or-later
// Spot checks of the code page 437 table the terminal shows the screen with.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437Test, ShowsThePcsPicturesBoxesAndLetters) {
  const std::pair<int, char32_t> cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x03, U'♥'}, {0x07, U'•'},      {0x0D, U'♪'}, {0x10, U'►'},
      {0x11, U'◄'}, {0x18, U'↑'}, {0x1B, U'←'}, {0x1F, U'▼'},      {0x41, U'A'}, {0x7F, U'⌂'},
      {0x82, U'é'}, {0x9B, U'¢'}, {0xAB, U'½'}, {0xB0, U'░'},      {0xB3, U'│'}, {0xBA, U'║'},
      {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xD9, U'┘'},      {0xDA, U'┌'}, {0xDB, U'█'},
      {0xDC, U'▄'}, {0xDD, U'▌'}, {0xDE, U'▐'}, {0xDF, U'▀'},      {0xE1, U'ß'}, {0xE6, U'µ'},
      {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [code, c] : cases)
    EXPECT_EQ(pc::Cp437ToUnicode(static_cast<std::uint8_t>(code)), c) << code;
}

TEST(Cp437Test, EveryCodeHasItsOwnPrintableCharacterAndMapsBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t c = pc::Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0)) << code;  // no controls
    EXPECT_TRUE(seen.insert(c).second) << code;
    EXPECT_EQ(pc::UnicodeToCp437(c), code) << code;
  }
}

}  // namespace
