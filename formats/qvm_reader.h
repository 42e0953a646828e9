// SPDX-License-Identifier: GPL-2.0-or-later
// The QVM reader: a file's bytes (version 1.0 or 1.1, layouts in
// formats/qvm_format.h) as a new song image. The song in memory is not touched;
// LoadSong commits the image only when the whole file has been read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "formats/song_image.h"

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
