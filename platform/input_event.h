// SPDX-License-Identifier: GPL-2.0-or-later
// What the key queue holds beyond the PC's own keys (keyboard.h): which key
// typed a character, where the host can tell; a key's release, from hosts
// that see releases (the window, a terminal speaking the kitty keyboard
// protocol); and the notes of a MIDI keyboard. They share the one queue, in
// the order they came, so that a note played, let go and played again is
// read in that order with the keys typed around it.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/key_switches.h"

namespace pc {

// A note-on or note-off of a MIDI keyboard, as the MIDI thread read it. A
// note-on with velocity 0 arrives as a note-off.
struct MidiNote {
  bool on = false;
  std::uint8_t channel = 0;   // 0..15
  std::uint8_t note = 0;      // 0..127; 60 is middle C
  std::uint8_t velocity = 0;  // 1..127 for a note-on
  std::chrono::steady_clock::time_point arrived{};
  friend bool operator==(const MidiNote&, const MidiNote&) = default;
};

struct InputEvent {
  enum class Kind : std::uint8_t {
    kKey,       // what ReadKey would return: ASCII, or 0 with the scan code to read next
    kKeyUp,     // a key let go
    kMidi,      // a MIDI note
    kTimedOut,  // ReadInput's time ran out first
  };
  Kind kind = Kind::kTimedOut;
  std::uint8_t byte = 0;  // kKey
  // kKey: the key that typed it, code 0 when the host cannot tell; kKeyUp:
  // the key let go.
  KeySwitch key{};
  bool repeat = false;  // kKey: the typematic repeat of a key held down
  MidiNote midi{};      // kMidi
};

}  // namespace pc
