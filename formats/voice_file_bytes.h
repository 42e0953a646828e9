// SPDX-License-Identifier: GPL-2.0-or-later
// What the SBI and IBK voice files share: a voice's eleven register bytes
// in the order both store them, and the name rule of a voice read from one.
//
//   byte  0 modulator 20h   1 carrier 20h   (registers 1, 2)
//         2 modulator 40h   3 carrier 40h   (registers 3, 4)
//         4 modulator 60h   5 carrier 60h   (registers 5, 6)
//         6 modulator 80h   7 carrier 80h   (registers 7, 8)
//         8 modulator E0h   9 carrier E0h   (registers 12, 13)
//        10 C0h                             (register 11)
//
// Neither format holds A0h and B0h: a voice read from a file has them 0, as
// a bank voice has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/song.h"
#include "platform/byte_cursor.h"

inline constexpr std::size_t kFileVoiceBytes = 11;
inline constexpr std::size_t kMagicBytes = 4;

enum class VoiceFileKind { kSbi, kIbk, kOther };

// Told by the first four bytes: "SBI" 1Ah or "IBK" 1Ah.
VoiceFileKind VoiceFileKindOf(std::span<const std::uint8_t> bytes);
// Reads the magic of `kind` or throws pc::FormatError saying what it is not.
void ReadVoiceFileMagic(pc::ByteCursor& bytes, VoiceFileKind kind);
// The four magic bytes of an SBI or IBK file.
std::array<std::uint8_t, kMagicBytes> VoiceFileMagic(VoiceFileKind kind);

// Reads the eleven bytes into voice's registers.
void ReadFileVoiceBytes(pc::ByteCursor& bytes, VoiceRecord& voice);
// The eleven bytes of a voice, in file order.
std::array<std::uint8_t, kFileVoiceBytes> FileVoiceBytes(const VoiceRecord& voice);

// A name field of a file: the name up to its first NUL, cut to 10
// characters, padded with blanks to 10.
void ReadFileVoiceName(std::span<const std::uint8_t> field, VoiceRecord& voice);
// The voice's name without its trailing blanks, NUL-padded to fill the field
// and always NUL-ended: a longer name is cut to field.size() - 1.
void WriteFileVoiceName(const VoiceRecord& voice, std::span<std::uint8_t> field);
