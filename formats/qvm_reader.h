// SPDX-License-Identifier: GPL-2.0-or-later
// The QVM reader: a file's bytes (version 1.0 or 1.1, layouts in
// formats/qvm_format.h) as a new song image. The song in memory is not touched;
// LoadSong commits the image only when the whole file has been read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "formats/song_image.h"

// The largest file any reader of songs takes (the editor's load, the
// render): far above the largest song the writer makes (a version 1.1 file
// of every line of nine channels as three-byte events is about 112 KB;
// version 1.0 at most 37,159 bytes), so that a file that size is refused
// before it is read.
inline constexpr std::size_t kMaxSongFileBytes = std::size_t{1} << 20;

enum class QvmMagic {
  kVersion10,
  kVersion11,
  kOther,     // six bytes or more that are neither magic: not a song file
  kTooShort,  // fewer than six bytes: not even a magic to compare
};

// The version the first six bytes name; compared exactly, case included.
QvmMagic QvmMagicOf(std::span<const std::uint8_t> bytes);

// The song of a version 1.0 or 1.1 file, its length from the file (1.0) or
// from where the streams end (1.1), everything the file does not hold as
// NewSong leaves it. Throws pc::FormatError naming the field and the offset
// for a file that is not one of the two versions, ends before its last field
// (a name without its byte 0, a stream without its end item), has a version
// 1.0 length above 64, or has a stream that runs past pattern 63.
std::unique_ptr<SongImage> ReadQvm(std::span<const std::uint8_t> bytes);
