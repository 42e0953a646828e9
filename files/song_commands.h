// SPDX-License-Identifier: GPL-2.0-or-later
// What the song file commands do with a file: load a QVM song, import a .MUS
// song, save the song. A file that cannot be read whole, or written, changes
// nothing in memory and is reported in the error box with its reason; the
// program goes on.
#pragma once

#include <string>
#include <string_view>

#include "files/song_file.h"

// The error box of a file that failed: "Could not WHAT <NAME>:" and the
// reason's lines.
void ShowFileError(std::string_view what, const SongFile& file, const std::string& reason);

enum class LoadOutcome {
  kLoaded,        // the file's song is the song in memory
  kNotASongFile,  // six bytes or more that start with neither magic: nothing changed
                  // but a playing song's restart; the box was shown
  kFailed,        // not read whole: the box was shown, nothing changed
};

// Reads the QVM file into a separate song. Once it is read whole (or is no
// song file at all), a playing song stops, the file's song replaces the one
// in memory (NewSong first), and a song that was playing starts again from
// pattern 0 without looping: the new one, or the old one after a file that
// is no song file, which the box then reports. After a failure a playing
// song plays on untouched.
LoadOutcome LoadSong(const SongFile& file);

// Reads the .MUS file the same way and commits it as the import does: the
// song's name, composer, voices 9..31 and the wave selects of voices 0..8
// stay. A playing song stops and starts again from pattern 0, as for a load.
LoadOutcome ImportMus(const SongFile& file);

// Writes the song in memory as a QVM 1.1 file; true when it is on the disk.
// A failure keeps any earlier file of that name as it was.
bool SaveSong(const SongFile& file);
