// SPDX-License-Identifier: GPL-2.0-or-later
// The console every screen writes through: a window on the text screen with
// a cursor and a text attribute.
//
// Positions are 1-based and relative to the window. A write puts characters
// at the cursor in TextAttr and advances it; a character written in the
// window's last column moves the cursor to the start of the next row, and a
// write or line end that passes the bottom row scrolls the window (only the
// window) up one line. The hardware cursor follows the console cursor.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

// The current attribute: foreground bits 0..3, background bits 4..6, blink 7.
extern std::uint8_t TextAttr;

// Sets the window to columns x1..x2, rows y1..y2 of the screen and puts the
// cursor at its top left; an impossible window is ignored.
void Window(int x1, int y1, int x2, int y2);
// The window's corners as 0-based screen coordinates (column - 1, row - 1).
struct WindowCorners {
  std::uint8_t left = 0, top = 0, right = 79, bottom = 24;
  friend bool operator==(const WindowCorners&, const WindowCorners&) = default;
};
WindowCorners CurrentWindow();
// Puts back a window saved with CurrentWindow; the cursor is not moved.
void RestoreWindow(const WindowCorners& corners);

// Moves the cursor; a position outside the window is ignored.
void GotoXY(int x, int y);
int WhereX();
int WhereY();
// Fills the window with blanks in TextAttr; cursor to (1, 1).
void ClrScr();

// Writes at the cursor. Carriage return (13), line feed (10), backspace (8)
// and bell (7) act as on the PC's console; every other code is shown.
void Write(std::string_view text);
void WriteChar(char c);
void WriteNum(long value);
// Carriage return and line feed.
void WriteLn();
void WriteLn(std::string_view text);

// Foreground n: bits 0..3 and 7 replaced; above 15 means n mod 16, blinking.
void TextColor(int n);
// Background n: bits 4..6 := n mod 8.
void TextBackground(int n);

char UpCase(char c);

// The keyboard as the screens read it.
std::uint8_t ReadKey();
bool KeyPressed();

// Back to the start state: whole-screen window, cursor at (1, 1), TextAttr 7.
void ResetConsole();
