// SPDX-License-Identifier: GPL-2.0-or-later
// The timer tick handler: meters, player, status numbers, live displays.
#pragma once

#include <cstdint>

// Installed on the timer tick (1Ch) at start-up; runs at every tick under the
// machine lock, in this order:
//   1. VuDecayPhase steps 0..3; at 0 every meter above 0 falls by one.
//   2. PlayerTick.
//   3. The five status numbers into the screen's character bytes: EditPattern
//      (25, 23), PlayLine (48, 23), PlayPattern (48, 24), SongLength
//      (70, 23), SongSpeed (70, 24); also while stopped.
//   4. The live-display hook, when one is set.
// Allocates nothing; does not call the handler it replaced.
void TimerTick();

// Step 4: draws the live views whose flags are on (meters, voice view, trace
// lines, in that order). The pattern screens set it at start-up; nullptr
// draws nothing.
using LiveDisplayHook = void (*)();
void SetLiveDisplayHook(LiveDisplayHook hook);

// Writes v's two decimal digits, tens first, into the character bytes of
// screen cells (x, y) and (x + 1, y) (1-based), attributes untouched. A value
// above 99 shows modulo 100 (a speed or length read from a file can be any
// byte); a cell outside the screen memory is not written.
void PutNumber2(int x, int y, std::uint8_t v);
