// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's globals as start-up leaves them, for start-up and for tests.
#pragma once

// Every engine global in its start state, the engine's rows of the state
// table (engine/state_table.h, EngineState): the pattern planes allocated (once);
// the song all zero bytes, as at power-on (length 0, speed 0, no names, zero
// voice records) until NewSong; the player stopped at pattern 0, line 0, loop
// off, every channel audible, meters at 0, VuDecayPhase 1; EditPattern 0,
// EditOctave 2; every live-display flag off; OplPortBase 388h; every bank
// voice Silence. Writes nothing to the chip and leaves the live-display hook
// alone.
//
// Start-up calls it where it sets its start values, before the chip's
// start-up writes (InitOplChip) and the voice bank's load, and calls NewSong
// only after the bank has loaded; every engine test starts from it and then
// NewSong.
void InitEngineState();
