// SPDX-License-Identifier: GPL-2.0-or-later
// The frame that stays on the display while the program runs: the menu bar
// on row 1, the status lines on rows 23 and 24 (their numbers written by the
// tick), the title on row 25 and the background pattern between.
#pragma once

// Switches every live display off, hides the cursor and draws the frame.
void DrawMainScreen();
