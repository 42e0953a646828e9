// SPDX-License-Identifier: GPL-2.0-or-later
// A song outside the song in memory: what the file readers fill, so that a
// file is committed only once it has been read whole, and what the writer
// and the renders can work from without the globals.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/song.h"
#include "platform/pstring.h"

// The song's part of the globals: both planes, the 32 song voices, the
// length, speed, name and composer. The planes have the layout of NotePlane
// and CommandPlane. About 74 KB: made on the heap (NewSongImage).
struct SongImage {
  PatternPlane notes{};
  PatternPlane commands{};
  std::array<VoiceRecord, kSongVoiceCount> voices{};
  std::uint8_t length = 0;
  std::uint8_t speed = 8;
  pc::PString<40> name;
  pc::PString<40> composer;

  // p 0..63, l 0..63, c 1..9, as NoteAt and CommandAt.
  std::uint8_t& NoteAt(int p, int l, int c) { return notes[PatternCellOffset(p, l, c)]; }
  std::uint8_t& CommandAt(int p, int l, int c) { return commands[PatternCellOffset(p, l, c)]; }
  std::uint8_t NoteAt(int p, int l, int c) const { return notes[PatternCellOffset(p, l, c)]; }
  std::uint8_t CommandAt(int p, int l, int c) const { return commands[PatternCellOffset(p, l, c)]; }

  // Field by field: the voices byte for byte, the name and composer by their
  // characters (what lies after a text's end does not count).
  friend bool operator==(const SongImage& a, const SongImage& b);
};

// The empty song, as NewSong leaves the song in memory: length 0, speed 8,
// every cell empty, every voice Silence, "Quavermill" by "Kestrelix".
std::unique_ptr<SongImage> NewSongImage();

// A copy of the song in memory. The pattern store must be allocated.
std::unique_ptr<SongImage> CaptureSongImage();

// Puts the image's song into the globals: planes, voices, length, speed,
// name and composer. Nothing else changes: the player, ChannelVoices and the
// editors keep their state. This is what the .MUS import commits (its image
// carries what it keeps of the song before).
void InstallSongImage(const SongImage& image);

// NewSong, then InstallSongImage: what loading a QVM file commits, a whole
// new song (TickCountdown 1, ChannelVoices Silence, as NewSong leaves them).
void ReplaceSong(const SongImage& image);

// A read-only look at a song, in memory or in an image, for the writer.
struct SongView {
  const PatternPlane& notes;
  const PatternPlane& commands;
  const std::array<VoiceRecord, kSongVoiceCount>& voices;
  std::uint8_t length;
  std::uint8_t speed;
  const pc::PString<40>& name;
  const pc::PString<40>& composer;

  std::uint8_t NoteAt(int p, int l, int c) const { return notes[PatternCellOffset(p, l, c)]; }
  std::uint8_t CommandAt(int p, int l, int c) const { return commands[PatternCellOffset(p, l, c)]; }
};

// The song in memory (the pattern store must be allocated), or an image.
SongView CurrentSongView();
SongView ViewOf(const SongImage& image);
