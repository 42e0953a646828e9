// SPDX-License-Identifier: GPL-2.0-or-later
// Who holds the note of each chip channel that a key or a MIDI note struck
// (the voice testing mode; the pattern editor's notes heard as typed).
// Letting go of it releases the note only while the channel still plays
// it: a channel used again, or loaded again, no longer belongs to it. Pure:
// the screens write the chip.
#pragma once

#include <array>
#include <cstdint>

#include "engine/song.h"
#include "platform/key_switches.h"

struct NoteSource {
  enum class Kind : std::uint8_t { kNone, kKey, kMidi };
  Kind kind = Kind::kNone;
  pc::KeySwitch key{};            // kKey
  std::uint8_t midi_channel = 0;  // kMidi: 0..15
  std::uint8_t midi_note = 0;     // kMidi: 0..127
  friend bool operator==(const NoteSource&, const NoteSource&) = default;

  static NoteSource Key(pc::KeySwitch key) {
    // A key the host could not name has no release to wait for.
    return key.code == 0 ? NoteSource{} : NoteSource{Kind::kKey, key, 0, 0};
  }
  static NoteSource Midi(std::uint8_t channel, std::uint8_t note) {
    return {Kind::kMidi, {}, channel, note};
  }
};

// Channels 1..9 as bits 1..9.
using ChannelSet = std::uint16_t;

class HeldNotes {
 public:
  // Channel c (1..9) now plays a note that source holds (kNone: nobody).
  void Struck(int c, NoteSource source) { holder_[static_cast<std::size_t>(c)] = source; }
  // Every channel loaded again: no note sounds.
  void Clear() { holder_.fill(NoteSource{}); }
  bool Holds(int c, NoteSource source) const {
    return source.kind != NoteSource::Kind::kNone && holder_[static_cast<std::size_t>(c)] == source;
  }
  bool HoldsAny(NoteSource source) const;
  // The source let go: the channels whose note it held, now held by nobody.
  ChannelSet Release(NoteSource source);

 private:
  std::array<NoteSource, kChannelCount + 1> holder_{};
};
