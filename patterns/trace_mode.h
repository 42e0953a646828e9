// SPDX-License-Identifier: GPL-2.0-or-later
// Trace mode: the screen for following the song. The left half shows the
// lines of the pattern being played around the current one, the right half
// the meters and the channel voices with their register bytes; the tick
// draws all three. Reached through NextScreen 7.
#pragma once

// Does nothing for a song without patterns. Otherwise starts the song from
// pattern 0 unless the player runs (a looping pattern keeps looping), draws
// the screen, and waits for keys with the trace view on until Esc, a hot key
// that asks for another screen, or the player stopping (F8). F1 shows the
// general help; F7 stays. The screen stays on the display.
void RunTraceMode();

// The trace screen's frame, once with the lines; switches the live views on
// in the trace layout.
void DrawTraceScreen();
