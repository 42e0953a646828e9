// SPDX-License-Identifier: GPL-2.0-or-later
// The player: its state (PlayerState), one sequencer step per timer tick, and
// the only way the foreground starts and stops it.
//
// Everything here runs under the machine lock: the tick holds it for its
// whole run and the foreground whenever it is not waiting for a key, so a
// start or stop is seen by the tick as a whole.
#pragma once

#include <array>
#include <cstdint>

#include "engine/cell_names.h"
#include "engine/song.h"

// --- PlayerState -----------------------------------------------------------
extern std::uint8_t Playing;        // 1 while the player runs
extern std::uint8_t TickCountdown;  // ticks left until the next line plays
extern std::uint8_t LoopPattern;    // 1: the pattern repeats; 0: the song moves on
extern std::uint8_t PlayLine;       // the line (0..63) that plays next
extern std::uint8_t PlayPattern;    // the pattern being played
// ChannelOn[1..9]: 63 audible, 0 muted (follows the song, never keys on).
extern std::array<std::uint8_t, kChannelCount + 1> ChannelOn;
// VuLevel[1..9]: the level meters, 0..12.
extern std::array<std::uint8_t, kChannelCount + 1> VuLevel;

inline constexpr std::uint8_t kChannelAudible = 63;
inline constexpr std::uint8_t kVuLevelStruck = 12;

// Cycles 0..3; the meters fall one step when it comes round to 0.
extern std::uint8_t VuDecayPhase;

// One sequencer step: counts SongSpeed ticks per line and plays a line when
// the count runs out (voice selections, volumes, notes, channel 1 first),
// then moves on. Does nothing while stopped. Called only by TimerTick.
void PlayerTick();

// Starts (or restarts) at line 0 of pattern, in a loop when loop is 1. A
// song start at a pattern past the song's end is refused and changes
// nothing; so is a pattern past 63. The first line plays at the next tick.
void StartPlayback(std::uint8_t loop, std::uint8_t pattern);

// Silences the chip, stops the player and switches the trace view off.
void StopPlayback();

// What the player does with one cell of channel c (1..9), for a screen
// that plays a cell as the song would (the pattern editor's notes heard as
// typed): a voice selection or a volume command; a note (key off, frequency,
// key on unless muted) or OFF. Other values do nothing.
void PlayCellCommand(int c, CommandByte x);
void PlayCellNote(int c, NoteByte n);
