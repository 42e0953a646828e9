// SPDX-License-Identifier: GPL-2.0-or-later
// The QVM song file's two layouts, the constants that the writer and the
// reader share.
//
// Version 1.1 ("QVM1.1", the one written): the name and the composer, each
// trimmed and ended by a byte 0; the speed; VoiceMask (4 bytes, most
// significant first, bit 31 - v for song voice v) and a 24-byte record per
// voice it names (10 name bytes, one byte 0, registers 1..13); ChannelMask
// (bit 32 - c for channel c = 1..9) and one stream per channel it names.
//
// A stream lists one channel's lines from pattern 0, line 0 on, pattern
// after pattern, as items:
//   FEh          end
//   FCh n+80h    repeat start: the items up to the repeat end, n times (2..63)
//   7Dh          repeat end
//   00h..7Fh     short event: the line's note, no command, no empty lines
//   N+80h S      long event, note N; S 00h..7Fh: the command, no empty
//                lines; S 80h+d: d empty lines follow, no command;
//                S C0h+d, C: d empty lines follow, command C
// The song length is where the streams end: at line 0 of pattern p a stream
// covers p patterns, at any other line p + 1.
//
// Version 1.0 ("QVM1.0", read only): 40-byte name and composer, speed,
// length n (1..64), 576 * n note bytes in NotePlane order, then song voices
// 0..8 as 23 bytes each (10 name bytes, registers 1..13). No commands: each
// channel c plays voice c - 1 from an "I" command at line 0 of pattern 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qvm {

// No song file is larger: the largest version 1.1 song is about 112 KB
// (every line of nine channels as a three-byte event), version 1.0 at most
// 37,159 bytes. Every reader of song files refuses a larger one unread.
inline constexpr std::uint64_t kMaxFileBytes = 1 << 20;

inline constexpr std::string_view kMagic10 = "QVM1.0";
inline constexpr std::string_view kMagic11 = "QVM1.1";
inline constexpr std::size_t kMagicBytes = 6;

inline constexpr std::uint8_t kEnd = 0xFE;
inline constexpr std::uint8_t kRepeatStart = 0xFC;
inline constexpr std::uint8_t kRepeatEnd = 0x7D;
inline constexpr std::uint8_t kLongEvent = 0x80;        // first byte: note + 80h
inline constexpr std::uint8_t kEmptyLines = 0x80;       // second byte: 80h + d
inline constexpr std::uint8_t kEmptyAndCommand = 0xC0;  // second byte: C0h + d, command
inline constexpr std::uint8_t kRepeatCountFlag = 0x80;  // count byte: 80h + n
inline constexpr std::uint8_t kCountMask = 0x3F;
inline constexpr int kMaxEmptyLines = 63;
inline constexpr int kMaxRepeat = 63;

inline constexpr std::size_t kTextBytes10 = 40;
inline constexpr std::size_t kVoiceNameBytes = 10;
inline constexpr int kVoices10 = 9;
inline constexpr int kMaxTextLength = 40;

// The Silence voice's name. A file leaves out the Silence voice itself (name
// and registers), not every voice of that name.
inline constexpr std::string_view kSilenceName = "Silence   ";

}  // namespace qvm
