// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/screen_frame.h"

#include "platform/screen.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

constexpr int kFirstRow = 2;
constexpr int kLastRow = 22;

}  // namespace

void ClearWorkArea() {
  TextAttr = 0x07;
  Window(1, kFirstRow, pc::kScreenColumns, kLastRow);
  ClrScr();
  Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
}

std::string FrameLine(std::string_view left, int n, std::string_view right) {
  return std::string(left) + RepeatChar(box::kHorizontal, n) + std::string(right);
}

void PutText(int x, int y, std::string_view text) {
  GotoXY(x, y);
  Write(text);
}

void PutColumn(int x, int from, int to, char c) {
  for (int y = from; y <= to; ++y) {
    GotoXY(x, y);
    WriteChar(c);
  }
}
