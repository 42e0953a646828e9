// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/console.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/screen.h"

std::uint8_t TextAttr = 0x07;

namespace {

struct ConsoleState {
  WindowCorners window;
  int x = 0;  // cursor, 0-based screen column
  int y = 0;  // cursor, 0-based screen row
};

ConsoleState console;

void SyncHardwareCursor() {
  pc::SetCursorPosition(static_cast<std::uint8_t>(console.x), static_cast<std::uint8_t>(console.y));
}

std::uint8_t* CellAt(int x, int y) {
  return &pc::ScreenMemory()[static_cast<std::size_t>(y * pc::kScreenColumns * 2 + x * 2)];
}

void ScrollUp() {
  const WindowCorners& w = console.window;
  const std::size_t width_bytes = static_cast<std::size_t>(w.right - w.left + 1) * 2;
  for (int row = w.top; row < w.bottom; ++row) {
    std::memmove(CellAt(w.left, row), CellAt(w.left, row + 1), width_bytes);
  }
  for (int col = w.left; col <= w.right; ++col) {
    std::uint8_t* cell = CellAt(col, w.bottom);
    cell[0] = ' ';
    cell[1] = TextAttr;
  }
}

void LineFeed() {
  if (console.y < console.window.bottom) {
    ++console.y;
  } else {
    ScrollUp();
  }
}

void Put(char c) {
  switch (c) {
    case 7:
      return;
    case 8:
      if (console.x > console.window.left) --console.x;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      console.x = console.window.left;
      return;
    default:
      break;
  }
  std::uint8_t* cell = CellAt(console.x, console.y);
  cell[0] = static_cast<std::uint8_t>(c);
  cell[1] = TextAttr;
  if (++console.x > console.window.right) {
    console.x = console.window.left;
    LineFeed();
  }
}

}  // namespace

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > pc::kScreenColumns || y2 > pc::kScreenRows || x1 > x2 || y1 > y2) {
    return;
  }
  console.window = {static_cast<std::uint8_t>(x1 - 1), static_cast<std::uint8_t>(y1 - 1),
                    static_cast<std::uint8_t>(x2 - 1), static_cast<std::uint8_t>(y2 - 1)};
  console.x = x1 - 1;
  console.y = y1 - 1;
  SyncHardwareCursor();
}

WindowCorners CurrentWindow() {
  return console.window;
}

void RestoreWindow(const WindowCorners& corners) {
  console.window = corners;
  // Keep the cursor inside the window it now belongs to.
  if (console.x < corners.left || console.x > corners.right || console.y < corners.top ||
      console.y > corners.bottom) {
    console.x = corners.left;
    console.y = corners.top;
    SyncHardwareCursor();
  }
}

void GotoXY(int x, int y) {
  const WindowCorners& w = console.window;
  const int col = w.left + x - 1;
  const int row = w.top + y - 1;
  if (x < 1 || y < 1 || col > w.right || row > w.bottom) return;
  console.x = col;
  console.y = row;
  SyncHardwareCursor();
}

int WhereX() {
  return console.x - console.window.left + 1;
}
int WhereY() {
  return console.y - console.window.top + 1;
}

void ClrScr() {
  const WindowCorners& w = console.window;
  for (int row = w.top; row <= w.bottom; ++row) {
    for (int col = w.left; col <= w.right; ++col) {
      std::uint8_t* cell = CellAt(col, row);
      cell[0] = ' ';
      cell[1] = TextAttr;
    }
  }
  console.x = w.left;
  console.y = w.top;
  SyncHardwareCursor();
}

void Write(std::string_view text) {
  for (char c : text)
    Put(c);
  SyncHardwareCursor();
}

void WriteChar(char c) {
  Put(c);
  SyncHardwareCursor();
}

void WriteNum(long value) {
  Write(std::to_string(value));
}

void WriteLn() {
  Write("\r\n");
}

void WriteLn(std::string_view text) {
  Write(text);
  WriteLn();
}

void TextColor(int n) {
  const int blink = n > 15 ? 0x80 : 0;
  TextAttr = static_cast<std::uint8_t>((TextAttr & 0x70) | (n & 0x0F) | blink);
}

void TextBackground(int n) {
  TextAttr = static_cast<std::uint8_t>((TextAttr & 0x8F) | ((n & 7) << 4));
}

char UpCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::uint8_t ReadKey() {
  return pc::ReadKey();
}
bool KeyPressed() {
  return pc::KeyPressed();
}

void ResetConsole() {
  console = ConsoleState{};
  TextAttr = 0x07;
  SyncHardwareCursor();
}
