// SPDX-License-Identifier: GPL-2.0-or-later
// The window host's picture, drawn into a pixel buffer with no window and
// compared pixel for pixel with what VGA text mode shows (vga_reference.h),
// in the base font that the window host loads.
#include "host/text_mode_painter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "host/console_font.h"
#include "tests/support/vga_reference.h"

namespace host {
namespace {

using namespace std::chrono_literals;
using qm_test::ReferencePixel;

constexpr BlinkPhase kAllOn{true, true};

pc::ScreenSnapshot BlankScreen() {
  pc::ScreenSnapshot screen;
  for (std::size_t i = 0; i < screen.cells.size(); i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  screen.cursor.start_line = pc::kCursorHiddenStart;
  pc::Font font{};
  if (LoadBaseFont(font)) ADD_FAILURE() << "no base font: install console-data";
  screen.glyphs = font;
  return screen;
}

void SetCell(pc::ScreenSnapshot& screen, int column, int row, std::uint8_t code,
             std::uint8_t attribute) {
  const std::size_t i = static_cast<std::size_t>(row * pc::kScreenColumns + column) * 2;
  screen.cells[i] = code;
  screen.cells[i + 1] = attribute;
}

// Every pixel of the picture at any scale against the reference; the first
// few differences, or nothing.
std::string Differences(const TextModePainter& painter, const pc::ScreenSnapshot& screen,
                        BlinkPhase phase) {
  std::ostringstream out;
  int count = 0;
  const int scale = painter.Scale();
  for (int y = 0; y < painter.Height(); ++y) {
    for (int x = 0; x < painter.Width(); ++x) {
      const std::uint32_t want =
          ReferencePixel(screen, x / scale, y / scale, {phase.cursor_on, phase.text_on});
      const std::uint32_t got = painter.Pixel(x, y);
      if (got == want) continue;
      if (++count <= 5) {
        const std::size_t cell =
            static_cast<std::size_t>((y / scale / 16) * 80 + x / scale / 9) * 2;
        out << std::hex << "pixel (" << std::dec << x << ", " << y << ") of code " << std::hex
            << int{screen.cells[cell]} << "h attribute " << int{screen.cells[cell + 1]}
            << "h: " << got << " instead of " << want << "\n";
      }
    }
  }
  if (count > 5) out << count << " pixels differ in all\n";
  return out.str();
}

TEST(TextModePainterTest, EveryCodeInEveryAttributeIsItsGlyphInItsColours) {
  // 65,536 pairs of code and attribute, 2,000 to a screen; both blink phases.
  for (const BlinkPhase phase : {kAllOn, BlinkPhase{true, false}}) {
    TextModePainter painter(1);
    pc::ScreenSnapshot screen = BlankScreen();
    for (int first = 0; first < 65536; first += 2000) {
      for (int i = 0; i < 2000; ++i) {
        const int pair = (first + i) % 65536;
        SetCell(screen, i % 80, i / 80, static_cast<std::uint8_t>(pair % 256),
                static_cast<std::uint8_t>(pair / 256));
      }
      painter.Paint(screen, phase);
      ASSERT_EQ(Differences(painter, screen, phase), "")
          << "pairs from " << first << ", text " << (phase.text_on ? "on" : "off");
    }
  }
}

TEST(TextModePainterTest, EachPixelIsScaleTimesScaleAtEveryScale) {
  pc::ScreenSnapshot screen = BlankScreen();
  for (int i = 0; i < 2000; ++i)
    SetCell(screen, i % 80, i / 80, static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i));
  for (const int scale : {2, 3}) {
    TextModePainter painter(scale);
    ASSERT_EQ(painter.Width(), 720 * scale);
    ASSERT_EQ(painter.Height(), 400 * scale);
    painter.Paint(screen, kAllOn);
    EXPECT_EQ(Differences(painter, screen, kAllOn), "") << "scale " << scale;
  }
}

TEST(TextModePainterTest, TheNinthColumnRepeatsTheEighthOnlyForTheLineDrawingCodes) {
  struct Case {
    std::uint8_t code;
    bool repeats;
  };
  const Case cases[] = {
      {0xBF, false},                 // ┐ ends on its eighth column: a gap
      {0xC0, true},                  // └, the first of the range
      {0xC4, true},                  // ─
      {0xCD, true},                  // ═
      {0xDB, true},                  // █
      {0xDF, true},                  // ▀, the last of the range
      {0xE0, false}, {0xB3, false},  // │ has nothing in its eighth column anyway
      {0x5F, false},                 // _ reaches the eighth column
  };
  pc::ScreenSnapshot screen = BlankScreen();
  TextModePainter painter(1);
  for (const Case& c : cases) {
    SetCell(screen, 0, 0, c.code, 0x1F);
    painter.Paint(screen, kAllOn);
    for (int line = 0; line < 16; ++line) {
      const bool eighth = screen.glyphs[c.code][static_cast<std::size_t>(line)] & 1;
      const std::uint32_t want = eighth && c.repeats ? 0xFFFFFF : 0x0000AA;
      EXPECT_EQ(painter.Pixel(8, line), want) << std::hex << int{c.code} << "h line " << line;
    }
  }
}

TEST(TextModePainterTest, TheSixteenColoursAreVgasAndBit7BlinksTheForeground) {
  pc::ScreenSnapshot screen = BlankScreen();
  for (int colour = 0; colour < 16; ++colour) {
    SetCell(screen, colour, 0, 0xDB, static_cast<std::uint8_t>(colour));  // █ foreground
    SetCell(screen, colour, 1, ' ', static_cast<std::uint8_t>((colour & 7) << 4));  // background
    SetCell(screen, colour, 2, 0xDB, static_cast<std::uint8_t>(0x80 | colour | 0x10));
  }
  TextModePainter on(1), off(1);
  on.Paint(screen, kAllOn);
  off.Paint(screen, {true, false});
  for (int colour = 0; colour < 16; ++colour) {
    const std::uint32_t want = qm_test::kExpectedVgaColours[static_cast<std::size_t>(colour)];
    EXPECT_EQ(on.Pixel(colour * 9 + 3, 8), want) << "foreground " << colour;
    EXPECT_EQ(on.Pixel(colour * 9 + 3, 16 + 8), qm_test::kExpectedVgaColours[colour & 7])
        << "background " << (colour & 7);
    EXPECT_EQ(on.Pixel(colour * 9 + 3, 32 + 8), want) << "blinking, shown";
    EXPECT_EQ(off.Pixel(colour * 9 + 3, 32 + 8), 0x0000AA) << "blinking, hidden: background";
  }
}

TEST(TextModePainterTest, TheCursorIsTheUnderlineOfItsCellInTheForegroundWhileShown) {
  pc::ScreenSnapshot screen = BlankScreen();
  SetCell(screen, 10, 5, 'A', 0x1E);
  screen.cursor = {6, 7, 10, 5};
  TextModePainter painter(1);
  painter.Paint(screen, kAllOn);
  EXPECT_EQ(Differences(painter, screen, kAllOn), "");
  for (int dot = 0; dot < 9; ++dot) {
    EXPECT_EQ(painter.Pixel(90 + dot, 80 + 14), 0xFFFF55);
    EXPECT_EQ(painter.Pixel(90 + dot, 80 + 15), 0xFFFF55);
    EXPECT_EQ(painter.Pixel(90 + dot, 80 + 13), 0x0000AA) << "line 13 is the glyph's (blank)";
  }
  painter.Paint(screen, {false, true});
  EXPECT_EQ(painter.Pixel(90, 80 + 15), 0x0000AA) << "hidden phase";
  screen.cursor.start_line = pc::kCursorHiddenStart;
  painter.Paint(screen, kAllOn);
  EXPECT_EQ(painter.Pixel(90, 80 + 15), 0x0000AA) << "hidden cursor";
}

TEST(TextModePainterTest, UploadedGlyphsAreDrawnFromGlyphRamAndRedrawTheirCells) {
  pc::ScreenSnapshot screen = BlankScreen();
  SetCell(screen, 0, 0, 0x89, 0x0A);
  SetCell(screen, 79, 24, 0x89, 0x0A);
  SetCell(screen, 40, 12, 0x8A, 0x0A);
  TextModePainter painter(2);
  painter.Paint(screen, kAllOn);
  const pc::Glyph bar = {0, 0, 0, 0, 0, 0, 0, 0, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C};
  screen.glyphs[0x89] = bar;
  screen.uploaded[0x89] = true;
  painter.Paint(screen, kAllOn);
  EXPECT_EQ(painter.CellsDrawn(), 2) << "the two cells of code 89h, no others";
  EXPECT_EQ(Differences(painter, screen, kAllOn), "");
  EXPECT_EQ(painter.Pixel(2 * 1, 2 * 8), 0x55FF55) << "the bar's first column";
  EXPECT_EQ(painter.Pixel(2 * 0, 2 * 8), 0x000000) << "its gap";
}

TEST(TextModePainterTest, OnlyChangedCellsAreDrawnAndReportedRowByRow) {
  pc::ScreenSnapshot screen = BlankScreen();
  SetCell(screen, 3, 3, 'x', 0x8F);  // blinks
  TextModePainter painter(2);
  EXPECT_EQ(painter.Paint(screen, kAllOn).size(), 25u);
  EXPECT_EQ(painter.CellsDrawn(), 2000);

  EXPECT_TRUE(painter.Paint(screen, kAllOn).empty());
  EXPECT_EQ(painter.CellsDrawn(), 0) << "the same screen again";

  SetCell(screen, 5, 2, 'a', 0x07);
  SetCell(screen, 9, 2, 'b', 0x07);
  SetCell(screen, 0, 20, 'c', 0x1F);
  const std::span<const PixelRect> three = painter.Paint(screen, kAllOn);
  EXPECT_EQ(painter.CellsDrawn(), 3);
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(three[0], (PixelRect{5 * 18, 2 * 32, 5 * 18, 32})) << "from the first to the last";
  EXPECT_EQ(three[1], (PixelRect{0, 20 * 32, 18, 32}));
  painter.Paint(screen, kAllOn);
  EXPECT_EQ(painter.CellsDrawn(), 0) << "drawn already";
  SetCell(screen, 6, 2, 'd', 0x07);
  SetCell(screen, 79, 24, 'e', 0x07);
  const std::span<const PixelRect> changed = painter.Paint(screen, kAllOn);
  EXPECT_EQ(painter.CellsDrawn(), 2);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0], (PixelRect{6 * 18, 2 * 32, 18, 32}));
  EXPECT_EQ(changed[1], (PixelRect{79 * 18, 24 * 32, 18, 32}));

  painter.Paint(screen, {true, false});
  EXPECT_EQ(painter.CellsDrawn(), 1) << "the blink phase: the blinking cell";
  screen.cursor = {6, 7, 30, 10};
  painter.Paint(screen, {true, false});
  EXPECT_EQ(painter.CellsDrawn(), 1) << "the cursor's cell";
  painter.Paint(screen, {false, false});
  EXPECT_EQ(painter.CellsDrawn(), 1) << "the cursor's blink";
  painter.Paint(screen, {true, false});
  EXPECT_EQ(painter.CellsDrawn(), 1) << "and back";
  screen.cursor.column = 31;
  painter.Paint(screen, {true, false});
  EXPECT_EQ(painter.CellsDrawn(), 2) << "the cell it left and the cell it came to";
  painter.Invalidate();
  painter.Paint(screen, {true, false});
  EXPECT_EQ(painter.CellsDrawn(), 2000);
  EXPECT_EQ(Differences(painter, screen, {true, false}), "");
}

TEST(TextModePainterTest, BlinksOnlyWithACursorOrABlinkingCell) {
  pc::ScreenSnapshot screen = BlankScreen();
  EXPECT_FALSE(TextModePainter::Blinks(screen));
  SetCell(screen, 1, 1, ' ', 0x87);
  EXPECT_TRUE(TextModePainter::Blinks(screen));
  SetCell(screen, 1, 1, ' ', 0x07);
  screen.cursor.start_line = 6;
  EXPECT_TRUE(TextModePainter::Blinks(screen));
}

TEST(BlinkPhaseTest, TheCursorChangesEvery16FramesOfVgas70HzAndTextEvery32) {
  struct Case {
    std::chrono::nanoseconds at;
    BlinkPhase phase;
  };
  const Case cases[] = {
      {0ns, {true, true}},    {228ms, {true, true}},  {229ms, {false, true}},
      {457ms, {false, true}}, {458ms, {true, false}}, {686ms, {false, false}},
      {915ms, {true, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlinkPhaseAt(c.at), c.phase) << c.at.count();
  EXPECT_EQ(NextBlinkChange(0ns), 228'571'428ns);
  EXPECT_EQ(NextBlinkChange(228'571'428ns), 457'142'856ns);
}

}  // namespace
}  // namespace host
