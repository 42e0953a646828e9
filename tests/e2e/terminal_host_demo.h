// SPDX-License-Identifier: GPL-2.0-or-later
// The screen of terminal_host_demo, the end-to-end tests' program: where it
// draws what. Rows and columns are 1-based, as the program counts them.
#pragma once

namespace demo {

inline constexpr int kTitleRow = 1;  // the title in 1Fh over the whole row
// All 256 codes in 07h, 32 to a row: code c at row 2 + c / 32, column 1 + c % 32.
inline constexpr int kCodesRow = 2;
// The colour grid: background b (0..7) in row 2 + b, foreground f (0..15) in
// columns 35 + 2f and 36 + 2f, written as the hex digits of b and f.
inline constexpr int kGridRow = 2;
inline constexpr int kGridColumn = 35;
// "BLINK" in 8Fh at column 1, "steady" in 0Fh at column 8.
inline constexpr int kBlinkRow = 11;
// " current " in 30h (the highlight) at column 1, " frame " in 1Bh at column 12.
inline constexpr int kHighlightRow = 12;
// The last key read: "Key 003: 00 3B F1" (count, bytes in hex, name).
inline constexpr int kKeyRow = 15;
// The cursor stands at the start of the key row unless told otherwise.
inline constexpr int kHelpRow = 25;

}  // namespace demo
