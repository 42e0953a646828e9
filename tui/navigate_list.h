// SPDX-License-Identifier: GPL-2.0-or-later
// The key step of a scrolling list: the file selector's list and the bank
// voice list move through it.
#pragma once

#include <cstdint>

// What NavigateList returns.
inline constexpr std::uint8_t kListMoved = 1;  // a move key, also one that moved nothing
inline constexpr std::uint8_t kListEnter = 2;
inline constexpr std::uint8_t kListEscape = 3;

// A list of `count` entries showing `visible` rows: entries top + 1 ..
// top + visible are shown, entry top + row is highlighted (row 1..visible).
struct ListPosition {
  std::uint8_t row = 1;
  std::uint8_t top = 0;
};

// One key on the list: Up, Down, Home, End, PgUp and PgDn move (kListMoved),
// Enter and Esc end; any other key gives 0 and changes nothing. `extended`
// tells a scan code from an ASCII code.
std::uint8_t ApplyListKey(ListPosition& position, std::uint8_t visible, std::uint8_t count,
                          bool extended, std::uint8_t code);

// Reads keys until one of ApplyListKey's keys and returns its result. The
// hot keys do not act here.
std::uint8_t NavigateList(std::uint8_t& row, std::uint8_t& top, std::uint8_t visible,
                          std::uint8_t count);
