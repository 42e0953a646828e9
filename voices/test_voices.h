// SPDX-License-Identifier: GPL-2.0-or-later
// The voice testing mode: a bank voice loaded into all nine channels and
// played from the tone keys like a small organ. Called straight from the
// menu; no hot keys act inside it.
#pragma once

#include <cstdint>

// On: each note goes to the next channel (9 is followed by 1), so up to
// nine ring together. Off at every opening.
extern bool CycleMode;

// Beyond its keys the mode plays what ReadInput brings (the hosts
// and the MIDI input queue it): a MIDI note-on plays its note as a tone key
// does (MIDI 60 is C-4; notes outside C-0..B-7 do nothing), a note-off or
// the release of the tone key that struck a note keys its channel off
// while the channel still plays that note, and the typematic repeat of a
// key whose release will come strikes nothing.
//
// --midi-velocity: a MIDI note's velocity sets the carrier's level
// (velocity_level.h); off, velocity is ignored and a note's writes are a
// tone key's. Set by app/ before the program runs.
extern bool MidiVelocityScales;

void TestVoices();

// A tone key's note on channel c (1..9), as the mode plays it from the
// foreground: the channel's last note released, the note's frequency with
// key on, both bytes kept in ChannelVoices[c] (B0h without key on), the
// channel's meter struck. Note 12 * EditOctave + offset; past B-7 (I at
// octave 6) nothing happens and false is returned.
bool PlayTestNote(int c, std::uint8_t offset);

// Note n (1..96) on channel c as PlayTestNote plays it: the last note
// released, n keyed on, both bytes kept, the meter struck.
void StrikeNote(int c, int n);
