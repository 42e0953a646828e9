// SPDX-License-Identifier: GPL-2.0-or-later
// The voice editor's audition: the voice being edited heard on channel 1
// while it is shaped. The first start stops the song, as the voice testing
// mode does, and loads the voice into channel 1; the note (C-4, or the last
// tone key's) sounds until the audition key comes again, and every change
// of the voice's bytes plays it again at once with the new value. Leaving
// the editor puts the channel back as the testing mode leaves its channels:
// released, holding the voice.
//
// Foreground only, like the testing mode: the player is stopped before any
// write here, and a playback hot key hands the channels back to it.
#pragma once

#include <cstdint>

#include "engine/song.h"

inline constexpr std::uint8_t kAuditionKey = ' ';  // Space, in the value fields
inline constexpr std::uint8_t kAuditionChannel = 1;
inline constexpr std::uint8_t kAuditionFirstNote = 49;  // C-4

struct Audition {
  bool sounding = false;  // channel 1 keyed on with the voice
  bool loaded = false;    // channel 1 holds the voice: put back on leaving
  std::uint8_t note = kAuditionFirstNote;
};

// The audition key: starts the note, or releases it.
void ToggleAudition(Audition& a, const VoiceRecord& voice);
// After the voice's bytes changed: while it sounds, the voice loaded again
// and the note struck again.
void ReplayAudition(Audition& a, const VoiceRecord& voice);
// A tone key (semitone 1..25 at EditOctave): while it sounds, that note
// instead, at once. A note past B-7 changes nothing.
void AuditionToneKey(Audition& a, const VoiceRecord& voice, std::uint8_t semitone);
// A hot key started or stopped playback: the player owns the channels.
void HandChannelsToPlayer(Audition& a);
// The editor closes: channel 1 released and holding the voice, if it was
// used.
void EndAudition(Audition& a, const VoiceRecord& voice);
