// SPDX-License-Identifier: GPL-2.0-or-later
// The .MUS import's reader: a file's bytes as a new song image, from the
// song it goes into. A .MUS file is a fixed image of a nine-channel song, no
// magic, single-byte fields:
//   0       note rows, 12 bytes each: bytes 0..8 the notes of channels 1..9;
//           (L + 1) * 16 rows are read, row r into pattern r / 64, line r % 64
//   16128   voices 1..9 of the file, 11 bytes each: registers 1..11
//   16258   speed byte b: the song's speed is b * 12 / 10, low 8 bits
//   16376   length byte L: the song is L * 16 lines long
// A row byte of 0 is an empty cell, 1..63 the note byte + 24 ("C-2".."D-7"),
// 64..255 note off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "formats/song_image.h"

inline constexpr std::size_t kMusRowBytes = 12;
inline constexpr std::size_t kMusVoicesOffset = 16128;
inline constexpr std::size_t kMusSpeedOffset = 16258;
inline constexpr std::size_t kMusLengthOffset = 16376;
// The most a .MUS file is read: 256 * 16 rows.
inline constexpr std::size_t kMusMaxReadBytes = 256 * 16 * kMusRowBytes;

// The song after importing the file into `before`: every cell from the file
// (patterns past its rows empty), "I00".."I08" at line 0 of each of its
// patterns in channels 1..9, voices 0..8 named "Voice0    ".."Voice8    "
// with registers 1..11 from the file, the speed from the file, and the
// length (L + 4) div 4: the patterns that hold all (L + 1) * 16 rows read.
// The name, the composer, voices 9..31 and registers 12 and 13 of voices
// 0..8 are those of `before`. Throws pc::FormatError naming the field when
// the file ends before the length byte or before the last row it asks for.
std::unique_ptr<SongImage> ReadMus(std::span<const std::uint8_t> bytes, const SongImage& before);
