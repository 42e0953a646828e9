// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/text_helpers.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
  std::string_view in;
  std::string_view out;
};

TEST(TrimRight, DropsTrailingBlanksAndBackspacesOnly) {
  const TrimCase cases[] = {
      {"", ""},         {"   ", ""},          {"\b \b", ""}, {"Silence   ", "Silence"},
      {"a b  ", "a b"}, {"  lead", "  lead"}, {"x\b", "x"},  {"tab\t", "tab\t"},
  };
  for (const TrimCase& c : cases)
    EXPECT_EQ(TrimRight(c.in), c.out) << '"' << c.in << '"';
}

TEST(HexByte, GivesTwoUpperCaseDigits) {
  const std::pair<std::uint8_t, std::string_view> cases[] = {{0, "00"},  {10, "0A"},  {15, "0F"},
                                                             {16, "10"}, {171, "AB"}, {255, "FF"}};
  for (const auto& [b, text] : cases)
    EXPECT_EQ(HexByte(b), text) << int{b};
}

}  // namespace
