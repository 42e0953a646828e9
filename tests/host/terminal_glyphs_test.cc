// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_glyphs.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "tests/support/program_glyphs.h"

namespace host {
namespace {

using qm_test::kProgramGlyphLookAlikes;
using qm_test::kProgramGlyphs;

std::string Utf8(char32_t c) {
  std::string s;
  pc::AppendUtf8(s, c);
  return s;
}

TEST(FindLookAlikeTest, EachOfTheProgramsGlyphsReadsAsWhatItIsFor) {
  for (std::size_t i = 0; i < kProgramGlyphs.size(); ++i) {
    const std::optional<LookAlike> look = FindLookAlike(kProgramGlyphs[i].shape);
    ASSERT_TRUE(look.has_value()) << "code " << int{kProgramGlyphs[i].code};
    EXPECT_EQ(Utf8(look->fancy), Utf8(kProgramGlyphLookAlikes[i].first))
        << "code " << int{kProgramGlyphs[i].code};
    EXPECT_EQ(Utf8(look->plain), Utf8(kProgramGlyphLookAlikes[i].second))
        << "code " << int{kProgramGlyphs[i].code};
    EXPECT_LT(look->plain, 0x80u) << "plain look-alikes are ASCII";
  }
}

TEST(FindLookAlikeTest, AShapeAPixelAwayStillReadsTheSame) {
  pc::Glyph five = kProgramGlyphs[4].shape;
  five[12] = 0x08;  // a stray pixel under the digit
  EXPECT_EQ(FindLookAlike(five), (LookAlike{U'⁵', '5'}));
  pc::Glyph bar = kProgramGlyphs[10].shape;
  bar[0] = 0x78;
  EXPECT_EQ(FindLookAlike(bar), (LookAlike{U'▌', '|'}));
}

TEST(FindLookAlikeTest, AShapeBetweenTwoDigitsIsNeither) {
  // 3 and 8 differ in three pixels; with one of them set, the shape is one
  // pixel from 3 and two from 8.
  pc::Glyph shape = kProgramGlyphs[2].shape;  // 3
  shape[5] = 0x22;
  EXPECT_EQ(FindLookAlike(shape), std::nullopt);
}

TEST(FindLookAlikeTest, UnknownShapesHaveNoLookAlikeAndBlankIsABlank) {
  const pc::Glyph letter_a = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                              0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(FindLookAlike(letter_a), std::nullopt);
  pc::Glyph full{};
  full.fill(0xFF);
  EXPECT_EQ(FindLookAlike(full), std::nullopt);
  EXPECT_EQ(FindLookAlike(pc::Glyph{}), (LookAlike{' ', ' '}));
}

TEST(BuildCharacterMapTest, UploadedCodesShowTheirLookAlikesAndTheRestTheirCharacters) {
  std::array<bool, 256> uploaded{};
  std::array<pc::Glyph, 256> shapes{};
  for (const auto& glyph : kProgramGlyphs) {
    uploaded[glyph.code] = true;
    shapes[glyph.code] = glyph.shape;
  }
  uploaded[0x41] = true;  // 'A' uploaded with a shape that looks like nothing known
  shapes[0x41] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  shapes[0xDB] = pc::Glyph{};  // not uploaded: the shape is not looked at

  const CharacterMap fancy = BuildCharacterMap(uploaded, shapes, GlyphStyle::kFancy);
  const CharacterMap plain = BuildCharacterMap(uploaded, shapes, GlyphStyle::kPlain);
  for (std::size_t i = 0; i < kProgramGlyphs.size(); ++i) {
    EXPECT_EQ(fancy[kProgramGlyphs[i].code], kProgramGlyphLookAlikes[i].first);
    EXPECT_EQ(plain[kProgramGlyphs[i].code], kProgramGlyphLookAlikes[i].second);
  }
  for (int code = 0; code < 256; ++code) {
    if (uploaded[static_cast<std::size_t>(code)] && code != 0x41) continue;
    EXPECT_EQ(fancy[static_cast<std::size_t>(code)],
              pc::Cp437ToUnicode(static_cast<std::uint8_t>(code)))
        << code;
    EXPECT_EQ(plain[static_cast<std::size_t>(code)],
              pc::Cp437ToUnicode(static_cast<std::uint8_t>(code)))
        << code;
  }
}

}  // namespace
}  // namespace host
