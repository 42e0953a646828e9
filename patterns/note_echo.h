// SPDX-License-Identifier: GPL-2.0-or-later
// Notes heard as they are typed: with the toggle on (Ctrl-E in the pattern
// editor, --echo-notes at start), a note entered into the note column (a
// tone key, or a MIDI note) sounds on its channel as the song would play
// it there: with the voice of the last "I" command above it in the song
// (the cell's own, then the lines above it, then the patterns before), or
// the channel's voice now when there is none; muted channels stay silent.
// It sounds until the key or MIDI note that entered it is let go, the next
// note is entered (the notes of one chord sound together), or, where no
// release will come, one line's time at the song speed. Only while the
// player is stopped: a playing song has the chip.
//
// Off at start-up: the editor is silent; nothing on the screen shows
// the state but the channel's level meter, which a heard note strikes.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/cell_names.h"
#include "engine/held_notes.h"
#include "engine/song.h"

// Set by app/ from --echo-notes before the program runs; the toggle key
// changes it.
extern bool EchoNotesOn;
inline constexpr std::uint8_t kEchoToggleKey = 0x05;  // Ctrl-E: no other key of the editor

// The "I" command that chose the channel's voice at that cell: the last one
// at or above it, searching the line up, then patterns pattern - 1 .. 0
// from their last line.
std::optional<CommandByte> VoiceCommandAbove(int pattern, int line, int channel);

class NoteEcho {
 public:
  using Clock = std::chrono::steady_clock;

  // A note entered into (pattern, line, channel), held by source (kNone:
  // no release will come). `chord`: it joins the notes entered just
  // before; otherwise those end first. Does nothing when the toggle is off,
  // the player runs or the note is no tone.
  void Entered(int pattern, int line, int channel, NoteByte note, NoteSource source, bool chord,
               Clock::time_point now);
  void Released(NoteSource source);
  // When the next note without a release ends; nothing when none sounds.
  std::optional<Clock::time_point> Deadline() const;
  // Ends the notes whose line's time has run out by now.
  void TimeUp(Clock::time_point now);
  // Ends every note this has sounded (the toggle switched off, the editor left).
  void EndAll();

 private:
  void End(int channel);

  HeldNotes held_;
  std::array<bool, kChannelCount + 1> sounding_{};
  std::array<std::optional<Clock::time_point>, kChannelCount + 1> ends_{};
};
