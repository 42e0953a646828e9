// SPDX-License-Identifier: GPL-2.0-or-later
// Song files on the disk: where a name leads, and reading and writing a
// file's bytes whole, each failure with its reason in words instead of the
// program's stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A song file as the commands name it.
struct SongFile {
  std::string shown;      // the name the error box gives (code page 437)
  std::string host_path;  // where it is (UTF-8)
};

// A name typed or picked in the program (code page 437), in SongDirectory,
// looked up case-insensitively where it does not exist exactly.
SongFile SongFileNamed(std::string_view dos_name);
// An entry of a listing of SongDirectory, by its real host name.
SongFile SongFileListed(std::string_view shown, std::string_view host_name);

// The existence test: whether the file opens.
bool SongFileOpens(const SongFile& file);

// Reads the whole file, or only its first `prefix` bytes when that is not 0
// (the .MUS import needs no more). nullopt when it worked, else the reason:
// no regular file, it cannot be opened or read, or, read whole, it is
// larger than any song file can be (qvm::kMaxFileBytes, formats/qvm_format.h).
std::optional<std::string> ReadSongFileBytes(const SongFile& file, std::vector<std::uint8_t>& bytes,
                                             std::size_t prefix = 0);

// Removes what saves of song files that were killed before their rename
// left in the directory (host path, ending in "/"): the hidden temporaries
// ".NAME.QVM.XXXXXX" a minute old or more. A save and the file selector call
// it for the directory they touch.
void RemoveStaleSaveTemporaries(std::string_view host_dir);

// Writes the bytes as the file, replacing any file of that name only once
// they are all written and on the disk: a failure leaves the earlier file as
// it was. nullopt when it worked, else the reason.
std::optional<std::string> WriteSongFileBytes(const SongFile& file,
                                              std::span<const std::uint8_t> bytes);
