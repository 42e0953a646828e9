// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/screen_tools.h"

#include <gtest/gtest.h>

#include "platform/headless_host.h"
#include "platform/screen.h"
#include "tui/box_chars.h"
#include "tui/console.h"

namespace {

class ScreenTools : public ::testing::Test {
 protected:
  void SetUp() override { ResetConsole(); }

  static std::uint8_t Ch(int x, int y) { return pc::ScreenMemory()[pc::CellOffset(x, y)]; }
  static std::uint8_t At(int x, int y) { return pc::ScreenMemory()[pc::CellOffset(x, y) + 1]; }
  static std::string Text(int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s.push_back(static_cast<char>(Ch(x + i, y)));
    return s;
  }

  pc::HeadlessHost host_;  // a freshly powered-on machine
};

TEST_F(ScreenTools, DrawBoxCoversItsColumnsAndRowsAndCentresTheTitle) {
  DrawBox(19, 7, 40, 10, 0x1B, "Select output device:");

  EXPECT_EQ(Ch(19, 7), std::uint8_t(box::kTopLeft));
  EXPECT_EQ(Ch(60, 7), std::uint8_t(box::kTopRight));
  EXPECT_EQ(Ch(19, 18), std::uint8_t(box::kBottomLeft));
  EXPECT_EQ(Ch(60, 18), std::uint8_t(box::kBottomRight));
  EXPECT_EQ(Ch(20, 7), std::uint8_t(box::kHorizontal));
  EXPECT_EQ(Ch(59, 18), std::uint8_t(box::kHorizontal));
  // "[" in window column 10, that is screen column 28.
  EXPECT_EQ(Text(27, 7, 25), "\xC4[Select output device:]\xC4");
  for (int row = 8; row <= 17; ++row) {
    EXPECT_EQ(Ch(19, row), std::uint8_t(box::kVertical)) << row;
    EXPECT_EQ(Ch(60, row), std::uint8_t(box::kVertical)) << row;
    EXPECT_EQ(Text(20, row, 40), std::string(40, ' ')) << row;
  }
  for (int row = 7; row <= 18; ++row) {
    for (int col = 19; col <= 60; ++col)
      ASSERT_EQ(At(col, row), 0x1B) << col << "," << row;
    EXPECT_EQ(At(18, row), 0x07);
    EXPECT_EQ(At(61, row), 0x07);
  }
  for (int col = 19; col <= 60; ++col) {
    EXPECT_EQ(At(col, 6), 0x07);
    EXPECT_EQ(At(col, 19), 0x07);
  }
  EXPECT_EQ(CurrentWindow(), (WindowCorners{18, 6, 79, 24}));
  EXPECT_EQ(TextAttr, 0x1B);
}

TEST_F(ScreenTools, DrawBoxTitleLeansLeftWhenParitiesDiffer) {
  // Interior 10, title 3: (10 - 3 + 2) div 2 = 4.
  DrawBox(1, 1, 10, 1, 0x1F, "abc");
  EXPECT_EQ(Text(1, 1, 12), "\xDA\xC4\xC4[abc]\xC4\xC4\xC4\xBF");
}

TEST_F(ScreenTools, RepeatCharGivesNCopies) {
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('x', -3), "");
  EXPECT_EQ(RepeatChar('\xC4', 3), "\xC4\xC4\xC4");
  EXPECT_EQ(RepeatChar(' ', 255).size(), 255u);
}

TEST_F(ScreenTools, PutHex2WritesCharactersOnly) {
  PutHex2(5, 3, 171);
  PutHex2(79, 24, 10);
  EXPECT_EQ(Text(5, 3, 2), "AB");
  EXPECT_EQ(Text(79, 24, 2), "0A");
  EXPECT_EQ(At(5, 3), 0x07);
  EXPECT_EQ(At(6, 3), 0x07);
  EXPECT_EQ(Ch(7, 3), ' ');
}

TEST_F(ScreenTools, PutHex2NeverWritesOutsideScreenMemory) {
  PutHex2(80, 25, 0xAB);  // the second digit would lie past the last cell
  EXPECT_EQ(Ch(80, 25), 'A');
  const auto before = pc::ScreenMemory();
  PutHex2(1, 26, 0xFF);
  PutHex2(200, 255, 0xFF);
  PutHex2(1, 0, 0xFF);
  EXPECT_EQ(pc::ScreenMemory(), before);
  // Each cell on its own: of (0, 1) and (1, 1) only the second exists.
  PutHex2(0, 1, 0xAB);
  EXPECT_EQ(Text(1, 1, 2), "B ");
}

TEST_F(ScreenTools, PaintAttrPaintsFromTheWindowPositionOn) {
  Window(11, 6, 70, 20);
  PaintAttr(2, 3, 3, 0x30);
  EXPECT_EQ(At(11, 8), 0x07);
  EXPECT_EQ(At(12, 8), 0x30);
  EXPECT_EQ(At(14, 8), 0x30);
  EXPECT_EQ(At(15, 8), 0x07);
  EXPECT_EQ(Ch(12, 8), ' ');
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 3);
}

TEST_F(ScreenTools, PaintAttrRunsOnInScreenOrder) {
  PaintAttr(79, 1, 4, 0x4E);
  EXPECT_EQ(At(79, 1), 0x4E);
  EXPECT_EQ(At(80, 1), 0x4E);
  EXPECT_EQ(At(1, 2), 0x4E);
  EXPECT_EQ(At(2, 2), 0x4E);
  EXPECT_EQ(At(3, 2), 0x07);
}

TEST_F(ScreenTools, PaintAttrWithNZeroPaintsNothingButMovesTheCursor) {
  const auto before = pc::ScreenMemory();
  PaintAttr(30, 12, 0, 0x30);
  EXPECT_EQ(pc::ScreenMemory(), before);
  EXPECT_EQ(pc::Cursor().column, 29);
  EXPECT_EQ(pc::Cursor().row, 11);
}

TEST_F(ScreenTools, PaintAttrStopsAtTheEndOfScreenMemory) {
  PaintAttr(79, 25, 200, 0x30);
  EXPECT_EQ(At(78, 25), 0x07);
  EXPECT_EQ(At(79, 25), 0x30);
  EXPECT_EQ(At(80, 25), 0x30);
}

TEST_F(ScreenTools, CursorShapes) {
  HideCursor();
  EXPECT_EQ(pc::Cursor().start_line, 0x20);
  EXPECT_FALSE(pc::Cursor().Visible());
  ShowCursor();
  EXPECT_EQ(pc::Cursor().start_line, 6);
  EXPECT_EQ(pc::Cursor().end_line, 7);
}

}  // namespace
