// SPDX-License-Identifier: GPL-2.0-or-later
// What the pattern editor and the trace screen draw their frames with: both
// redraw rows 2 to 22 whole, between the menu bar and the status lines.
#pragma once

#include <string>
#include <string_view>

// Rows 2 to 22, all 80 columns, blank in attribute 07h; the console window
// is the whole screen afterwards and TextAttr 07h.
void ClearWorkArea();

// left, n times "─", right: a run of a frame.
std::string FrameLine(std::string_view left, int n, std::string_view right);

// text at column x, row y of the whole screen, in TextAttr.
void PutText(int x, int y, std::string_view text);
// c at column x of each row from `from` to `to`, in TextAttr.
void PutColumn(int x, int from, int to, char c);
