// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI notes in the pattern editor's note column: a note-on enters its note
// (MIDI 60 is C-4; notes outside C-0..B-7 do nothing) into the cell under
// the cursor as a typed tone key does, the cursor advancing; the notes of a
// chord go into the note columns of the channels after the cursor's, on the
// chord's line, and the cursor advances once. A chord is the note-ons that
// come while one of its keys is still held and within 100 ms of its first:
// a chord's keys go down together, a melody played legato does not. Notes
// past channel 9 are dropped. Any key typed ends the chord.
//
// The rule alone, pure; the editor writes the cells.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/input_event.h"

class ChordEntry {
 public:
  static constexpr std::chrono::milliseconds kWindow{100};

  // Where a note-on goes: a new chord at the cursor (line, channel), or the
  // chord's line in its next channel; nothing past channel 9.
  struct Target {
    bool new_chord = false;
    int line = 0;
    int channel = 0;
  };
  std::optional<Target> NoteOn(const pc::MidiNote& on, int cursor_line, int cursor_channel);
  void NoteOff(const pc::MidiNote& off);
  void End() { active_ = false; }

 private:
  static std::size_t Index(const pc::MidiNote& m) { return m.channel * 128u + m.note; }

  bool active_ = false;
  int line_ = 0;
  int next_channel_ = 0;
  std::chrono::steady_clock::time_point first_{};
  std::bitset<16 * 128> held_;  // the chord's keys still down
};
