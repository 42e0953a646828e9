// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI bytes to note-ons and note-offs: a pure state machine, with no
// MIDI library and no clock.
//
// It reads the byte stream as a MIDI cable carries it, in whatever pieces
// the driver hands over: running status (data bytes after a channel
// message reuse its status, also across pieces), note-on with velocity 0
// as note-off, real-time bytes (F8h..FFh) anywhere without breaking a
// message, system exclusive skipped to its end, and every other channel or
// system message read over. Data bytes with no status to go with them are
// dropped, and so is a message cut short by the next status byte.
#pragma once

#include <cstdint>
#include <span>

namespace host {

struct MidiNoteMessage {
  bool on = false;
  std::uint8_t channel = 0;   // 0..15
  std::uint8_t note = 0;      // 0..127
  std::uint8_t velocity = 0;  // a note-on's, 1..127; 0 for a note-off
  friend bool operator==(const MidiNoteMessage&, const MidiNoteMessage&) = default;
};

class MidiParser {
 public:
  // Takes bytes; calls note(MidiNoteMessage) for each note message they
  // complete. Allocates nothing.
  template <class OnNote>
  void Feed(std::span<const std::uint8_t> bytes, OnNote&& note) {
    for (const std::uint8_t b : bytes) {
      MidiNoteMessage m;
      if (Take(b, m)) note(m);
    }
  }

 private:
  // True when b completes a note message, then in m.
  bool Take(std::uint8_t b, MidiNoteMessage& m);

  std::uint8_t status_ = 0;  // running status: a channel message's, or 0
  bool in_sysex_ = false;
  std::uint8_t data_[2] = {};
  int have_ = 0;  // data bytes of the current message so far
  int need_ = 0;  // data bytes the current message takes; 0: none expected
};

}  // namespace host
