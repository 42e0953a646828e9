// SPDX-License-Identifier: GPL-2.0-or-later
// The file selector: the subdirectories of SongDirectory and its files that
// match a mask, in a double-lined frame, to move through, enter and pick
// from. Entering a directory changes SongDirectory itself, for every later
// load, import and save, however the selector is left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_entry.h"
#include "files/song_file.h"

inline constexpr int kMaxListEntries = 255;
inline constexpr std::uint8_t kListRows = 14;

struct FileList {
  std::array<FileEntry, kMaxListEntries + 1> entries;  // 1..count; 0 unused
  std::uint8_t count = 0;
  std::uint8_t top = 0;  // entries above the first row shown
  std::uint8_t row = 0;  // 1..14 the highlighted row, 0 while the list is empty
  const FileEntry& Highlighted() const { return entries[static_cast<std::size_t>(top + row)]; }
};

// Fills the list: the directories (".." where the listing puts it, hidden
// ones not), then the files matching the mask with their names in lower
// case, each in listing order, at most 255 in all; the first highlighted.
// A mask of parts split by ";" ("*.SBI;*.IBK") lists the files that match
// any part, in name order as one listing gives them.
void ListDirectory(FileList& list, std::string_view mask);

// ListDirectory, then the frame at (19, 3)..(60, 21) with its title
// (SongDirectory and the mask, cut at its start to fit the border) and the
// headings. Leaves the console window at (19, 3)..(80, 25).
void ReadDirectory(FileList& list, std::string_view mask);

// ".." goes up one level: SongDirectory loses its last directory. Any other
// directory is appended by its real host name, with "/".
void EnterDirectory(const FileEntry& entry);

// What SelectFile returns: the name of the picked file as the list rebuilds
// it (upper case, "SONG.QVM"; empty after Esc), and the file itself, found
// by its real host name.
struct PickedFile {
  std::string name;
  SongFile file;
};

// The selector, until a file is picked (Enter) or Esc. Reads its own keys:
// the hot keys do not act. The window is the whole screen again after it.
PickedFile SelectFile(std::string_view mask);
