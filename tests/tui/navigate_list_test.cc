// SPDX-License-Identifier: GPL-2.0-or-later
// The list step of the file selector and the bank voice list.
#include "tui/navigate_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "platform/pc_keys.h"

namespace {

struct Key {
  bool extended;
  std::uint8_t code;
};
constexpr Key kUp{true, pc::scan::kUp}, kDown{true, pc::scan::kDown}, kHome{true, pc::scan::kHome},
    kEnd{true, pc::scan::kEnd}, kPgUp{true, pc::scan::kPgUp}, kPgDn{true, pc::scan::kPgDn},
    kEnter{false, 13}, kEsc{false, 27}, kF2{true, 0x3C}, kLetter{false, 'a'};

std::vector<Key> Times(int n, Key k) {
  return std::vector<Key>(static_cast<std::size_t>(n), k);
}

struct Case {
  std::string name;
  int visible, count;
  ListPosition start;
  std::vector<Key> keys;
  ListPosition end;
  std::uint8_t last_result;
};

const Case kCases[] = {
    {"DownWalksToTheLastRow", 14, 20, {1, 0}, Times(13, kDown), {14, 0}, kListMoved},
    {"DownThenScrollsToTheEnd", 14, 20, {14, 0}, Times(6, kDown), {14, 6}, kListMoved},
    {"DownAtTheEndMovesNothing", 14, 20, {14, 6}, {kDown}, {14, 6}, kListMoved},
    {"EndOfTwenty", 14, 20, {3, 2}, {kEnd}, {14, 6}, kListMoved},
    {"HomeOfTwenty", 14, 20, {9, 6}, {kHome}, {1, 0}, kListMoved},
    {"PgDnOnTheLastRowJumpsToTheEnd", 14, 20, {14, 0}, {kPgDn}, {14, 6}, kListMoved},
    {"PgDnGoesToTheLastRowFirst", 14, 20, {4, 2}, {kPgDn}, {14, 2}, kListMoved},
    {"PgUpOnTheFirstRowGoesToTheTop", 14, 20, {1, 6}, {kPgUp}, {1, 0}, kListMoved},
    {"PgUpGoesToTheFirstRowFirst", 14, 20, {5, 6}, {kPgUp}, {1, 6}, kListMoved},
    {"UpScrollsAtTheFirstRow", 14, 20, {1, 3}, {kUp}, {1, 2}, kListMoved},
    {"UpAtTheTopMovesNothing", 14, 20, {1, 0}, {kUp}, {1, 0}, kListMoved},
    {"PgDnInAShortList", 14, 5, {1, 0}, {kPgDn}, {5, 0}, kListMoved},
    {"EndInAShortList", 14, 5, {2, 0}, {kEnd}, {5, 0}, kListMoved},
    {"DownOnTheLastEntryOfAShortList", 14, 5, {5, 0}, {kDown}, {5, 0}, kListMoved},
    {"PgDnOfTheBankScrollsByNine", 10, 200, {10, 0}, {kPgDn, kPgDn}, {10, 18}, kListMoved},
    {"PgDnOfTheBankBelow180", 10, 200, {10, 171}, {kPgDn}, {10, 180}, kListMoved},
    {"PgDnOfTheBankFrom180ToTheEnd", 10, 200, {10, 180}, {kPgDn}, {10, 190}, kListMoved},
    {"PgUpOfTheBankScrollsByNine", 10, 200, {1, 190}, {kPgUp}, {1, 181}, kListMoved},
    {"EnterEnds", 14, 20, {3, 1}, {kEnter}, {3, 1}, kListEnter},
    {"EscEnds", 14, 20, {3, 1}, {kEsc}, {3, 1}, kListEscape},
    {"HotKeysAndLettersAreIgnored", 14, 20, {3, 1}, {kF2}, {3, 1}, 0},
    {"LettersAreIgnored", 14, 20, {3, 1}, {kLetter}, {3, 1}, 0},
};

class ListKeys : public ::testing::TestWithParam<Case> {};

TEST_P(ListKeys, MoveTheHighlightAndScroll) {
  const Case& c = GetParam();
  ListPosition p = c.start;
  std::uint8_t result = 255;
  for (const Key& k : c.keys) {
    result = ApplyListKey(p, static_cast<std::uint8_t>(c.visible),
                          static_cast<std::uint8_t>(c.count), k.extended, k.code);
  }
  EXPECT_EQ(p.row, c.end.row);
  EXPECT_EQ(p.top, c.end.top);
  EXPECT_EQ(result, c.last_result);
}

INSTANTIATE_TEST_SUITE_P(Table, ListKeys, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

// From the keyboard: ignored keys are read and passed over; the first key of
// the list's own ends the call.
TEST(NavigateList, ReadsPastIgnoredKeysAndReturnsAfterOneOfItsOwn) {
  pc::HeadlessHost host;
  std::uint8_t row = 2, top = 0, result = 0;
  host.Start([&] { result = NavigateList(row, top, 14, 20); });
  host.Keys({"x", "F5", "Alt-3", "Tab", "Down"});
  ASSERT_TRUE(host.WaitForExit());
  EXPECT_EQ(result, kListMoved);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(top, 0);
}

}  // namespace
