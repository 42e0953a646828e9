// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "platform/screen.h"

namespace {

std::uint8_t CharAt(int x, int y) {
  return pc::ScreenMemory()[pc::CellOffset(x, y)];
}
std::uint8_t AttrAt(int x, int y) {
  return pc::ScreenMemory()[pc::CellOffset(x, y) + 1];
}
std::string RowText(int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(static_cast<char>(CharAt(x + i, y)));
  return s;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::PowerOn();
    ResetConsole();
  }
};

TEST_F(ConsoleTest, WriteWrapsAtColumn80ToTheNextRow) {
  GotoXY(79, 3);
  Write("abc");
  EXPECT_EQ(RowText(79, 3, 2), "ab");
  EXPECT_EQ(CharAt(1, 4), 'c');
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 4);
}

TEST_F(ConsoleTest, WriteWrapsAtTheRightEdgeOfASmallWindow) {
  Window(10, 5, 14, 8);
  Write("12345678");
  EXPECT_EQ(RowText(10, 5, 5), "12345");
  EXPECT_EQ(RowText(10, 6, 3), "678");
  EXPECT_EQ(CharAt(15, 5), ' ');  // nothing right of the window
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 2);
}

TEST_F(ConsoleTest, ACharacterInTheLastColumnMovesTheCursorSoALineEndSkipsARow) {
  Window(1, 1, 80, 25);
  GotoXY(80, 2);
  WriteChar('x');
  WriteLn();
  EXPECT_EQ(WhereY(), 4);
  EXPECT_EQ(WhereX(), 1);
}

TEST_F(ConsoleTest, ScrollingAtTheBottomMovesOnlyTheWindow) {
  // Mark the whole screen, then scroll a window in the middle.
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x)
      pc::ScreenMemory()[pc::CellOffset(x, y)] = '#';
  }
  Window(20, 10, 29, 12);
  TextAttr = 0x1E;
  ClrScr();
  WriteLn("line1");
  WriteLn("line2");
  WriteLn("line3");  // the line end on the last row scrolls
  Write("line4");
  EXPECT_EQ(RowText(20, 10, 5), "line2");
  EXPECT_EQ(RowText(20, 11, 5), "line3");
  EXPECT_EQ(RowText(20, 12, 5), "line4");
  EXPECT_EQ(AttrAt(25, 12), 0x1E);  // the new bottom row is blank in TextAttr
  EXPECT_EQ(CharAt(25, 12), ' ');
  // Outside the window nothing moved.
  EXPECT_EQ(RowText(19, 10, 1), "#");
  EXPECT_EQ(RowText(30, 11, 1), "#");
  EXPECT_EQ(RowText(20, 9, 10), "##########");
  EXPECT_EQ(RowText(20, 13, 10), "##########");
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
  Window(10, 5, 20, 10);
  GotoXY(3, 4);
  for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {12, 1}, {1, 7}, {-1, 3}}) {
    GotoXY(x, y);
    EXPECT_EQ(WhereX(), 3) << x << "," << y;
    EXPECT_EQ(WhereY(), 4) << x << "," << y;
  }
  GotoXY(11, 6);  // the bottom-right corner is inside
  EXPECT_EQ(WhereX(), 11);
  EXPECT_EQ(WhereY(), 6);
}

TEST_F(ConsoleTest, ClearFillsTheWindowWithBlanksInTextAttrAndHomesTheCursor) {
  Window(5, 5, 6, 6);
  TextAttr = 0x4E;
  Write("zz");
  ClrScr();
  for (int y = 5; y <= 6; ++y) {
    for (int x = 5; x <= 6; ++x) {
      EXPECT_EQ(CharAt(x, y), ' ');
      EXPECT_EQ(AttrAt(x, y), 0x4E);
    }
  }
  EXPECT_EQ(AttrAt(7, 5), 0x07);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

TEST_F(ConsoleTest, TheHardwareCursorFollowsTheConsoleCursor) {
  Window(10, 5, 40, 20);
  GotoXY(3, 2);
  EXPECT_EQ(pc::Cursor().column, 11);  // 0-based, whole screen
  EXPECT_EQ(pc::Cursor().row, 5);
  Write("ab");
  EXPECT_EQ(pc::Cursor().column, 13);
}

TEST_F(ConsoleTest, ColourRules) {
  struct Case {
    std::uint8_t before;
    bool foreground;
    int n;
    std::uint8_t after;
  } cases[] = {
      {0x1F, true, 14, 0x1E}, {0x1F, true, 20, 0x94},  // above 15: n mod 16, blinking
      {0x9F, true, 3, 0x13},  {0x1F, false, 4, 0x4F},
      {0x8F, false, 9, 0x9F},  // background n mod 8, blink kept
  };
  for (const Case& c : cases) {
    TextAttr = c.before;
    if (c.foreground) {
      TextColor(c.n);
    } else {
      TextBackground(c.n);
    }
    EXPECT_EQ(TextAttr, c.after) << std::hex << int(c.before) << " " << c.n;
  }
}

TEST_F(ConsoleTest, WritesNumbersAndUpperCases) {
  WriteNum(-42);
  WriteNum(7);
  EXPECT_EQ(RowText(1, 1, 4), "-427");
  EXPECT_EQ(UpCase('q'), 'Q');
  EXPECT_EQ(UpCase('['), '[');
  EXPECT_EQ(UpCase('\x82'), '\x82');
}

}  // namespace
