// SPDX-License-Identifier: GPL-2.0-or-later
// The demo song's source (data/demo_song.txt), as the build reads it.
//
// The source is text, one statement a line; a word that starts with '#'
// starts a comment to the end of the line:
//   song "NAME"              the song's name, at most 40 characters
//   composer "NAME"          the composer's, at most 40 characters
//   speed N                  ticks per line, 1..99 (8 when not given)
//   voice NN "BANK NAME"     song voice NN (0..31) is the bank voice of that
//                            name (without its padding blanks), all 24 bytes,
//                            as the instrument selector copies it
//   phrase NAME CELLS...     a named run of cells for the channel lines;
//                            NAME is letters, digits and '_'
//   pattern N [LABEL...]     the next pattern: 0 first, then 1, 2, ... in order
//   C CELLS...               channel C (1..9) of that pattern, from line 0 on;
//                            more lines of the same channel go on where it
//                            stopped. A channel given must fill the pattern's
//                            64 lines; one not given stays empty
// Cells, in order, one or more lines each:
//   NOTE                     a note as the editor names it: "C-4", "C#4",
//                            ... "B-7", or "OFF" (the key released)
//   .                        no note
//   NOTE:CMD  .:CMD          with a command as the editor names it:
//                            "I00".."I31", "V00".."V63", "U01".."U15", "D01".."D15"
//   X/N                      that cell, then N - 1 empty lines (N is 1..64)
//   |                        a bar line: checks that 16, 32 or 48 lines stand
//                            before it in its channel line's pattern (or phrase)
//   @NAME                    the phrase's cells
//   @NAME(NOTE)              the same moved so that its first note is NOTE
//   @NAME*N  @NAME(NOTE)*N   that, N times over
//   @...:CMD                 any of these with a command on its first cell,
//                            which must have none
// An "I" command needs its voice line before it. The last pattern must hold
// something: the file ends where the last channel's cells end.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/song.h"
#include "formats/song_image.h"

namespace demo {

struct SongSource {
  std::unique_ptr<SongImage> song;  // null when the source is at fault
  std::string error;                // "line N: what is wrong"
  bool ok() const { return error.empty(); }
};

// Reads a whole source against the bank's voices (bank[0] is voice 1). The
// first fault found ends the reading and is the error.
SongSource ParseSongSource(std::string_view text, std::span<const VoiceRecord> bank);

}  // namespace demo
