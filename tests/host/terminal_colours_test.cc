// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_colours.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>

namespace host {
namespace {

// The ANSI colours a style shows: its pair's, with pair 0 the default pair
// (light grey on black, as kColour8 sets it up).
std::pair<short, short> ColoursOf(const CellStyle& style, ColourMode mode) {
  if (style.pair == 0) return {7, 0};
  for (const PairColours& p : PairsForMode(mode)) {
    if (p.pair == style.pair) return {p.foreground, p.background};
  }
  ADD_FAILURE() << "pair " << style.pair << " is not set up";
  return {-1, -1};
}

TEST(ChooseColourModeTest, NeedsSixteenColoursAndEnoughPairsForTheBrightOnes) {
  EXPECT_EQ(ChooseColourMode(true, 256, 65536), ColourMode::kColour16);
  EXPECT_EQ(ChooseColourMode(true, 16, 256), ColourMode::kColour16);
  EXPECT_EQ(ChooseColourMode(true, 16, 129), ColourMode::kColour16);
  EXPECT_EQ(ChooseColourMode(true, 16, 128), ColourMode::kColour8);
  EXPECT_EQ(ChooseColourMode(true, 8, 64), ColourMode::kColour8);
  EXPECT_EQ(ChooseColourMode(true, 8, 63), ColourMode::kMonochrome);
  EXPECT_EQ(ChooseColourMode(false, 256, 65536), ColourMode::kMonochrome);
}

struct ColourCase {
  std::uint8_t attribute;
  ColourMode mode;
  short foreground,
      background;  // ANSI: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white
  bool bold, blink;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << "attribute " << std::hex << int{c.attribute} << std::dec << " in mode "
      << static_cast<int>(c.mode);
}

class AttributeColoursTest : public testing::TestWithParam<ColourCase> {};

TEST_P(AttributeColoursTest, ShowsThePcColours) {
  const ColourCase& c = GetParam();
  const CellStyle style = StyleForAttribute(c.attribute, c.mode);
  EXPECT_EQ(ColoursOf(style, c.mode), std::make_pair(c.foreground, c.background));
  EXPECT_EQ(style.bold, c.bold);
  EXPECT_EQ(style.blink, c.blink);
  EXPECT_FALSE(style.reverse);
}

INSTANTIATE_TEST_SUITE_P(
    SixteenColours, AttributeColoursTest,
    testing::Values(
        ColourCase{0x07, ColourMode::kColour16, 7, 0, false, false},   // light grey on black
        ColourCase{0x1F, ColourMode::kColour16, 15, 4, false, false},  // white on blue
        ColourCase{0x1B, ColourMode::kColour16, 14, 4, false, false},  // light cyan on blue
        ColourCase{0x1E, ColourMode::kColour16, 11, 4, false, false},  // yellow on blue
        ColourCase{0x30, ColourMode::kColour16, 0, 6, false, false},   // black on cyan
        ColourCase{0x4E, ColourMode::kColour16, 11, 1, false, false},  // yellow on red
        ColourCase{0x08, ColourMode::kColour16, 8, 0, false, false},   // dark grey
        ColourCase{0x02, ColourMode::kColour16, 2, 0, false, false},   // green
        ColourCase{0x04, ColourMode::kColour16, 1, 0, false, false},   // red
        ColourCase{0x06, ColourMode::kColour16, 3, 0, false, false},   // brown
        ColourCase{0x65, ColourMode::kColour16, 5, 3, false, false},   // magenta on brown
        ColourCase{0x7D, ColourMode::kColour16, 13, 7, false, false},  // light magenta on grey
        ColourCase{0x8F, ColourMode::kColour16, 15, 0, false, true},   // blinking white
        ColourCase{0xCE, ColourMode::kColour16, 11, 1, false, true}));

INSTANTIATE_TEST_SUITE_P(EightColours, AttributeColoursTest,
                         testing::Values(ColourCase{0x07, ColourMode::kColour8, 7, 0, false, false},
                                         ColourCase{0x00, ColourMode::kColour8, 0, 0, false,
                                                    false},  // not the default pair
                                         ColourCase{0x0F, ColourMode::kColour8, 7, 0, true, false},
                                         ColourCase{0x1F, ColourMode::kColour8, 7, 4, true, false},
                                         ColourCase{0x1B, ColourMode::kColour8, 6, 4, true, false},
                                         ColourCase{0x30, ColourMode::kColour8, 0, 6, false, false},
                                         ColourCase{0x4E, ColourMode::kColour8, 3, 1, true, false},
                                         ColourCase{0x08, ColourMode::kColour8, 0, 0, true, false},
                                         ColourCase{0xF1, ColourMode::kColour8, 4, 7, false,
                                                    true}));

TEST(AttributeColoursTest, EveryAttributeHasItsOwnColoursInEachColourMode) {
  for (const ColourMode mode : {ColourMode::kColour16, ColourMode::kColour8}) {
    const int foregrounds = mode == ColourMode::kColour16 ? 16 : 8;
    std::set<std::pair<short, short>> seen;
    for (int attribute = 0; attribute < 0x80; ++attribute) {
      const CellStyle style = StyleForAttribute(static_cast<std::uint8_t>(attribute), mode);
      const auto colours = ColoursOf(style, mode);
      if ((attribute & 0x0F) < foregrounds) {
        EXPECT_TRUE(seen.insert(colours).second) << "attribute " << attribute;
      }
      EXPECT_EQ(StyleForAttribute(static_cast<std::uint8_t>(attribute | 0x80), mode),
                (CellStyle{style.pair, style.bold, style.dim, true, style.reverse}));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(foregrounds * 8));
  }
}

// The host's own output sends colours, not pairs: they must be the colours
// of the pair curses would have been given.
TEST(AttributeColoursTest, ColoursAreThoseOfTheAttributesPair) {
  for (const ColourMode mode : {ColourMode::kColour16, ColourMode::kColour8}) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      const auto a = static_cast<std::uint8_t>(attribute);
      const auto [foreground, background] = ColoursOf(StyleForAttribute(a, mode), mode);
      EXPECT_EQ(ColoursForAttribute(a, mode), (AnsiColours{foreground, background}))
          << "attribute " << attribute << " in mode " << static_cast<int>(mode);
    }
  }
  EXPECT_EQ(ColoursForAttribute(0x1F, ColourMode::kMonochrome), (AnsiColours{-1, -1}));
}

TEST(AttributeColoursTest, PairsFitTheTerminalsPairCount) {
  for (const PairColours& p : PairsForMode(ColourMode::kColour16)) {
    EXPECT_GE(p.pair, 1);
    EXPECT_LT(p.pair, 129);
  }
  for (const PairColours& p : PairsForMode(ColourMode::kColour8)) {
    EXPECT_GE(p.pair, 1);  // pair 0 is set as the default colours
    EXPECT_LT(p.pair, 64);
    EXPECT_LT(p.foreground, 8);
  }
  EXPECT_EQ(PairsForMode(ColourMode::kColour16).size(), 128u);
  EXPECT_EQ(PairsForMode(ColourMode::kColour8).size(), 63u);
  EXPECT_TRUE(PairsForMode(ColourMode::kMonochrome).empty());
}

TEST(MonochromeTest, ShowsTheHighlightOfTheCurrentItemInReverseVideo) {
  struct Case {
    std::uint8_t attribute;
    bool reverse, bold, dim;
  };
  const Case cases[] = {
      {0x30, true, false, false},   // the current item: black on cyan
      {0x3F, true, true, false},    // the editor's cursor cell: white on cyan
      {0x38, true, false, true},    // its command cell: dark grey on cyan
      {0x70, true, false, false},   // black on light grey
      {0x1B, false, true, false},   // a frame: light cyan on blue
      {0x1E, false, true, false},   // a value: yellow on blue
      {0x07, false, false, false},  // plain text
      {0x08, false, false, true},   // the background pattern: dark grey
      {0x4E, false, true, false},   // the error box: yellow on red
  };
  for (const Case& c : cases) {
    const CellStyle style = StyleForAttribute(c.attribute, ColourMode::kMonochrome);
    EXPECT_EQ(style.reverse, c.reverse) << int{c.attribute};
    EXPECT_EQ(style.bold, c.bold) << int{c.attribute};
    EXPECT_EQ(style.dim, c.dim) << int{c.attribute};
    EXPECT_EQ(style.pair, 0);
  }
}

}  // namespace
}  // namespace host
