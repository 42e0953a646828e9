// SPDX-License-Identifier: GPL-2.0-or-later
// The QVM 1.1 writer: a song as the bytes of its file (layout in
// formats/qvm_format.h). SaveSong writes these bytes; a song's bytes also tell
// whether it changed since it was last saved.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/song_image.h"

// The file of the song in memory (the pattern store must be allocated).
std::vector<std::uint8_t> SerializeSong();
std::vector<std::uint8_t> SerializeSong(const SongImage& image);
std::vector<std::uint8_t> SerializeSong(const SongView& song);

// What the file keeps of a cell's note. The stream grammar cannot carry a
// note of 128 or more, nor 124 or 126 on a line with a command (their long
// form is a repeat start or an end); only a damaged version 1.0 file puts
// them in the grid. They are stored as 97, which plays nothing and shows
// "???" as they do. Every other note is kept as it is.
inline constexpr std::uint8_t kUncarriedNote = 97;
std::uint8_t StoredNote(std::uint8_t note, std::uint8_t command);

// LastPattern: the last pattern below the song's length (at most 64) that
// holds a non-empty cell of channel c (1..9); 255 when there is none.
inline constexpr std::uint8_t kNoPattern = 255;
std::uint8_t LastPattern(const SongView& song, int c);
