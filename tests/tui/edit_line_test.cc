// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/edit_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "tui/console.h"

namespace {

// The field sits at window column 5, row 3 of a window whose top left is
// screen column 11, row 6: screen column 15, row 8.
constexpr int kWindowLeft = 11, kWindowTop = 6;
constexpr std::uint8_t kColumn = 5, kRow = 3;
constexpr int kScreenX = kWindowLeft + kColumn - 1, kScreenY = kWindowTop + kRow - 1;
constexpr std::uint8_t kFieldAttr = 0x30, kCallerAttr = 0x1F;

struct Outcome {
  std::string text;
  std::uint8_t cursor = 0;
  EditLineResult result = EditLineResult::kNone;
  std::uint8_t attr_after = 0;
};

// Runs one EditLine on the program's foreground over a string of capacity N.
template <std::size_t N>
void StartEditLine(pc::HeadlessHost& host, std::string initial, std::uint8_t cursor,
                   std::uint8_t width, Outcome& out) {
  host.Start([&out, initial, cursor, width] {
    Window(kWindowLeft, kWindowTop, 70, 20);
    TextAttr = kCallerAttr;
    pc::PString<N> text(initial);
    std::uint8_t c = cursor;
    EditLine(text, c, kColumn, kRow, width, kFieldAttr, out.result);
    out.text = text.str();
    out.cursor = c;
    out.attr_after = TextAttr;
  });
}

struct Case {
  const char* name;
  std::size_t capacity;  // 10 or 40
  std::string initial;
  std::uint8_t cursor;
  std::uint8_t width;
  std::vector<std::string_view> keys;
  std::string text;
  std::uint8_t final_cursor;
  EditLineResult result;
};

const Case kCases[] = {
    {"EmptyTextStartsAtOne", 40, "", 255, 20, {"Enter"}, "", 1, EditLineResult::kEnter},
    {"CursorAboveLengthIsLowered", 40, "abc", 9, 20, {"Enter"}, "abc", 4, EditLineResult::kEnter},
    {"LeftStopsAtOne",
     40,
     "abc",
     255,
     20,
     {"Left", "Left", "Left", "Left", "Esc"},
     "abc",
     1,
     EditLineResult::kEscape},
    {"RightStopsAfterTheLast",
     40,
     "abc",
     1,
     20,
     {"Right", "Right", "Right", "Right", "Up"},
     "abc",
     4,
     EditLineResult::kUp},
    {"HomeThenTypeInserts",
     40,
     "abc",
     3,
     20,
     {"Home", "x", "Down"},
     "xabc",
     2,
     EditLineResult::kDown},
    {"DelDeletesAtTheCursor", 40, "abc", 2, 20, {"Del", "Enter"}, "ac", 2, EditLineResult::kEnter},
    {"DelAfterTheLastDoesNothing",
     40,
     "abc",
     1,
     20,
     {"End", "Del", "Enter"},
     "abc",
     4,
     EditLineResult::kEnter},
    {"BackspaceAtOneDeletesTheFirst",
     40,
     "abc",
     1,
     20,
     {"Backspace", "Enter"},
     "bc",
     1,
     EditLineResult::kEnter},
    {"BackspaceOnEmptyDoesNothing",
     40,
     "",
     255,
     20,
     {"Backspace", "Enter"},
     "",
     1,
     EditLineResult::kEnter},
    {"BackspaceAtTheEnd",
     40,
     "abc",
     255,
     20,
     {"Backspace", "Enter"},
     "ab",
     3,
     EditLineResult::kEnter},
    {"FullFieldPushesTheLastOut",
     40,
     "abcde",
     3,
     5,
     {"X", "Enter"},
     "abXcd",
     4,
     EditLineResult::kEnter},
    {"FullFieldDiscardsATypedLast",
     40,
     "abcde",
     255,
     5,
     {"X", "Y", "Enter"},
     "abcde",
     6,
     EditLineResult::kEnter},
    {"FullStringOfItsCapacity",
     10,
     "0123456789",
     1,
     10,
     {"Z", "Enter"},
     "Z012345678",
     2,
     EditLineResult::kEnter},
    {"FullStringDiscardsAtTheEnd",
     10,
     "0123456789",
     255,
     10,
     {"Z", "Enter"},
     "0123456789",
     11,
     EditLineResult::kEnter},
    {"EscKeepsTheChanges", 40, "ab", 255, 20, {"c", "Esc"}, "abc", 4, EditLineResult::kEscape},
    {"HotKeysAndControlCodesDoNothing",
     40,
     "ab",
     255,
     20,
     {"F1", "F2", "F5", "F10", "#F6", "PgUp", "PgDn", "Ins", "Tab", "Ctrl-A", "Alt-X", "Alt-5",
      "Enter"},
     "ab",
     3,
     EditLineResult::kEnter},
    {"EveryCodeFrom32To255Inserts",
     40,
     "",
     255,
     20,
     {" ", "~", "\xFF", "\x80", "Up"},
     " ~\xFF\x80",
     5,
     EditLineResult::kUp},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class EditLineKeys : public ::testing::TestWithParam<Case> {};

TEST_P(EditLineKeys, GiveTextCursorAndResult) {
  const Case& c = GetParam();
  pc::HeadlessHost host;
  Outcome out;
  if (c.capacity == 10) {
    StartEditLine<10>(host, c.initial, c.cursor, c.width, out);
  } else {
    StartEditLine<40>(host, c.initial, c.cursor, c.width, out);
  }
  for (std::string_view k : c.keys)
    host.Key(k);
  ASSERT_TRUE(host.WaitForExit());
  EXPECT_EQ(out.text, c.text);
  EXPECT_EQ(out.cursor, c.final_cursor);
  EXPECT_EQ(out.result, c.result);
  EXPECT_EQ(out.attr_after, kCallerAttr);
  EXPECT_FALSE(host.Cursor().Visible());
}

INSTANTIATE_TEST_SUITE_P(Table, EditLineKeys, ::testing::ValuesIn(kCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(EditLineScreen, EmptyFieldShowsAsABarWithTheCursorAtItsStart) {
  pc::HeadlessHost host;
  Outcome out;
  StartEditLine<40>(host, "", 255, 20, out);
  ASSERT_TRUE(host.WaitForKeyWait());
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(host.Attr(kScreenX + i, kScreenY), kFieldAttr) << i;
    EXPECT_EQ(host.Char(kScreenX + i, kScreenY), ' ') << i;
  }
  EXPECT_EQ(host.Attr(kScreenX + 20, kScreenY), 0x07);
  EXPECT_EQ(host.Attr(kScreenX - 1, kScreenY), 0x07);
  EXPECT_TRUE(host.Cursor().Visible());
  EXPECT_EQ(host.Cursor().column, kScreenX - 1);
  EXPECT_EQ(host.Cursor().row, kScreenY - 1);
  host.Key("Esc");
  ASSERT_TRUE(host.WaitForExit());
}

TEST(EditLineScreen, ShowsTheTextAfterEachKeyAndErasesWhatADeletionLeaves) {
  pc::HeadlessHost host;
  Outcome out;
  StartEditLine<40>(host, "abc", 255, 20, out);
  ASSERT_TRUE(host.WaitForKeyWait());
  EXPECT_EQ(host.Text(kScreenX, kScreenY, 4), "abc ");
  EXPECT_EQ(host.Cursor().column, kScreenX - 1 + 3);
  host.Press({"Backspace"});
  EXPECT_EQ(host.Text(kScreenX, kScreenY, 4), "ab  ");
  EXPECT_EQ(host.Cursor().column, kScreenX - 1 + 2);
  host.Press({"Home", "Q"});
  EXPECT_EQ(host.Text(kScreenX, kScreenY, 4), "Qab ");
  EXPECT_EQ(host.Cursor().column, kScreenX - 1 + 1);
  EXPECT_EQ(host.Attr(kScreenX, kScreenY), kFieldAttr);
  host.Key("Enter");
  ASSERT_TRUE(host.WaitForExit());
  // The field keeps the editing colour.
  EXPECT_EQ(host.Attr(kScreenX + 19, kScreenY), kFieldAttr);
}

}  // namespace
