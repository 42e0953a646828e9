// SPDX-License-Identifier: GPL-2.0-or-later
// The block frame both help boxes are drawn in.
#pragma once

// In TextAttr, on the whole screen: a frame from column left, row top to
// column right, row bottom, "█" at the sides, "▀" along the top and "▄" along
// the bottom, blank inside.
void DrawHelpFrame(int left, int top, int right, int bottom);
