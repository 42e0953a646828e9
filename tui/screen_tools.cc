// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/screen_tools.h"

#include <algorithm>

#include "platform/screen.h"
#include "tui/box_chars.h"
#include "tui/console.h"

namespace {

char HexDigit(int nibble) {
  return "0123456789ABCDEF"[nibble & 0x0F];
}

}  // namespace

void DrawBox(int x, int y, int width, int height, std::uint8_t attr, std::string_view title) {
  TextAttr = attr;
  Window(x, y, pc::kScreenColumns, pc::kScreenRows);
  GotoXY(1, 1);
  Write(std::string(1, box::kTopLeft) + RepeatChar(box::kHorizontal, width) + box::kTopRight);
  const int title_column = std::max(1, (width - static_cast<int>(title.size()) + 2) / 2);
  GotoXY(title_column, 1);
  Write("[");
  Write(title);
  Write("]");
  WriteLn();
  const std::string side_line =
      std::string(1, box::kVertical) + RepeatChar(' ', width) + box::kVertical;
  for (int row = 0; row < height; ++row)
    WriteLn(side_line);
  Write(std::string(1, box::kBottomLeft) + RepeatChar(box::kHorizontal, width) + box::kBottomRight);
}

std::string RepeatChar(char ch, int n) {
  return n > 0 ? std::string(static_cast<std::size_t>(n), ch) : std::string();
}

void PutHex2(int x, int y, std::uint8_t v) {
  auto& screen = pc::ScreenMemory();
  const int high = pc::CellOffsetInMemory(x, y);
  const int low = pc::CellOffsetInMemory(x + 1, y);
  if (high >= 0)
    screen[static_cast<std::size_t>(high)] = static_cast<std::uint8_t>(HexDigit(v >> 4));
  if (low >= 0) screen[static_cast<std::size_t>(low)] = static_cast<std::uint8_t>(HexDigit(v));
}

void PaintAttr(int x, int y, int n, std::uint8_t attr) {
  GotoXY(x, y);
  const pc::CursorState& cursor = pc::Cursor();
  auto& screen = pc::ScreenMemory();
  const int first = pc::CellOffset(cursor.column + 1, cursor.row + 1);
  for (int i = 0; i < n; ++i) {
    const int offset = first + 2 * i;
    if (offset + 1 >= pc::kScreenBytes) break;
    screen[static_cast<std::size_t>(offset + 1)] = attr;
  }
}

void HideCursor() {
  pc::SetCursorShape(pc::kCursorHiddenStart, 0);
}

void ShowCursor() {
  pc::SetCursorShape(6, 7);
}
