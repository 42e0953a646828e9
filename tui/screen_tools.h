// SPDX-License-Identifier: GPL-2.0-or-later
// What every dialog and view is built from: a box with a bracketed title, a
// run of one character, hexadecimal digits and attributes written straight
// into screen cells, and the hardware cursor's two shapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A single-line box with its top-left corner at screen column x, row y,
// width x height interior cells, in attribute attr, the title bracketed and
// centred in its top border. Leaves the window at (x, y)..(80, 25) and
// TextAttr at attr, so the caller fills the box in window coordinates.
// The box's right edge must lie left of column 80 (a character written in
// column 80 wraps the cursor). A title wider than the interior starts at
// the box's left corner.
void DrawBox(int x, int y, int width, int height, std::uint8_t attr, std::string_view title);

// n copies of ch; empty for n <= 0.
std::string RepeatChar(char ch, int n);

// The two upper-case hexadecimal digits of v into the character bytes of
// cells (x, y) and (x + 1, y), screen coordinates; attributes, window and
// cursor untouched. Safe from the timer tick: allocates nothing. A cell
// outside screen memory is not written.
void PutHex2(int x, int y, std::uint8_t v);

// Moves the console cursor to (x, y) in window coordinates, then sets the
// attribute byte of n cells from the cursor's cell on, in screen order;
// characters untouched; the cursor stays. Cells past the end of screen
// memory are not written.
void PaintAttr(int x, int y, int n, std::uint8_t attr);

// Start line 20h: the cursor disappears.
void HideCursor();
// Start line 6, end line 7: the underline cursor.
void ShowCursor();
