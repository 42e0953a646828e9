// SPDX-License-Identifier: GPL-2.0-or-later
// Glyph RAM: the ROM font that a mode set loads, the program's own shapes on
// top, and the copy a host draws from.
#include <gtest/gtest.h>

#include <array>

#include "platform/machine.h"
#include "platform/screen.h"

namespace {

pc::Font PatternFont() {
  pc::Font font{};
  for (std::size_t code = 0; code < font.size(); ++code) {
    for (std::size_t row = 0; row < pc::kGlyphRows; ++row)
      font[code][row] = static_cast<std::uint8_t>(code ^ (row * 17));
  }
  return font;
}

class GlyphRamTest : public testing::Test {
 protected:
  void TearDown() override {
    pc::SetRomFont({});
    pc::PowerOn();
  }
};

TEST_F(GlyphRamTest, AModeSetLoadsTheRomFontAndForgetsTheProgramsShapes) {
  const pc::Font rom = PatternFont();
  pc::SetRomFont(rom);
  const pc::Glyph own = {0xFF, 0x81, 0xFF};
  pc::UploadGlyphs(0x80, std::array<pc::Glyph, 1>{own});
  EXPECT_EQ(pc::GlyphShape(0x80), own);
  pc::SetVideoMode3();
  EXPECT_FALSE(pc::GlyphUploaded(0x80));
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(pc::GlyphShape(static_cast<std::uint8_t>(code)), rom[static_cast<std::size_t>(code)])
        << code;
}

TEST_F(GlyphRamTest, ARomFontGivenLaterKeepsTheShapesAlreadyUploaded) {
  pc::PowerOn();
  const pc::Glyph own = {0x3C, 0x42};
  pc::UploadGlyphs(0xD2, std::array<pc::Glyph, 1>{own});
  const pc::Font rom = PatternFont();
  pc::SetRomFont(rom);
  EXPECT_EQ(pc::GlyphShape(0xD2), own);
  EXPECT_EQ(pc::GlyphShape(0xD3), rom[0xD3]);
}

TEST_F(GlyphRamTest, TheSnapshotCopiesAllOfGlyphRamAndComparesIt) {
  pc::SetRomFont(PatternFont());
  pc::PowerOn();
  pc::ScreenSnapshot before;
  pc::SnapshotScreen(before);
  EXPECT_EQ(before.glyphs, PatternFont());
  pc::UploadGlyphs(0x41, std::array<pc::Glyph, 1>{pc::Glyph{0x01}});
  pc::ScreenSnapshot after;
  pc::SnapshotScreen(after);
  EXPECT_EQ(after.glyphs[0x41], pc::Glyph{0x01});
  EXPECT_NE(after, before) << "a new shape alone is a change to draw";
}

}  // namespace
