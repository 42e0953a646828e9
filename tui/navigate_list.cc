// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/navigate_list.h"

#include "platform/pc_keys.h"
#include "tui/console.h"

namespace {

constexpr std::uint8_t kEnterKey = 13;
constexpr std::uint8_t kEscKey = 27;

std::uint8_t Byte(int v) {
  return static_cast<std::uint8_t>(v);
}

// The moves, on signed numbers: a list shorter than a page makes N - V
// negative.
void Move(ListPosition& p, int v, int n, std::uint8_t scan) {
  int row = p.row;
  int top = p.top;
  switch (scan) {
    case pc::scan::kUp:
      if (row > 1) {
        --row;
      } else if (top > 0) {
        --top;
      }
      break;
    case pc::scan::kDown:
      if (row < v) {
        if (row < n) ++row;
      } else if (top < n - v) {
        ++top;
      }
      break;
    case pc::scan::kHome:
      row = 1;
      top = 0;
      break;
    case pc::scan::kEnd:
      if (n >= v) top = n - v;
      row = v > n ? n : v;
      break;
    case pc::scan::kPgUp:
      if (row > 1) {
        row = 1;
      } else if (top >= v) {
        top -= v - 1;
      } else {
        top = 0;
      }
      break;
    case pc::scan::kPgDn:
      if (n < v) {
        row = n;
      } else if (row < v) {
        row = v;
      } else if (top < n - 2 * v) {
        top += v - 1;
      } else {
        top = n - v;
      }
      break;
  }
  p.row = Byte(row);
  p.top = Byte(top);
}

bool IsMoveKey(std::uint8_t scan) {
  switch (scan) {
    case pc::scan::kUp:
    case pc::scan::kDown:
    case pc::scan::kHome:
    case pc::scan::kEnd:
    case pc::scan::kPgUp:
    case pc::scan::kPgDn:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint8_t ApplyListKey(ListPosition& position, std::uint8_t visible, std::uint8_t count,
                          bool extended, std::uint8_t code) {
  if (extended) {
    if (!IsMoveKey(code)) return 0;
    Move(position, visible, count, code);
    return kListMoved;
  }
  if (code == kEnterKey) return kListEnter;
  if (code == kEscKey) return kListEscape;
  return 0;
}

std::uint8_t NavigateList(std::uint8_t& row, std::uint8_t& top, std::uint8_t visible,
                          std::uint8_t count) {
  ListPosition position{row, top};
  std::uint8_t result = 0;
  while (result == 0) {
    std::uint8_t key = ReadKey();
    const bool extended = key == 0;
    if (extended) key = ReadKey();
    result = ApplyListKey(position, visible, count, extended, key);
  }
  row = position.row;
  top = position.top;
  return result;
}
