// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC as the program's start-up leaves it for the player, without
// the screens: for rendering songs offline, and for the tests and benchmarks
// that play songs.
#pragma once

namespace render {

// TimerTick on 1Ch, divisor 17,408 through the PIT's ports, the engine's
// start state, the chip's start-up writes, then the empty song. The machine
// must be powered on and its clock set: every port access from here on is
// stamped by it.
void PrepareProgramMachine();

}  // namespace render
