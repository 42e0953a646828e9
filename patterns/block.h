// SPDX-License-Identifier: GPL-2.0-or-later
// The block commands of the pattern editor: marks (a run of lines in one
// channel, or the whole pattern), the clipboard, and copy, paste, overwrite
// and clear, always on both planes of the pattern shown (EditPattern).
//
// The marks (BlockWholePattern, BlockChannel, BlockStart, BlockEnd) and
// ClipLength are declared in shell/start_values.h, where start-up sets them;
// the clipboard's cells live here. None of it is reset by a new or loaded
// song, so a clipboard carries over to the next song.
#pragma once

#include <array>
#include <cstdint>

#include "engine/song.h"

// One pattern of each plane, laid out as in the planes (line l, channel c at
// 9 * l + c - 1). A copied column sits in the first channel's cells: its
// line k at index 9 * k.
extern std::array<std::uint8_t, kPatternBytes> ClipNotes;
extern std::array<std::uint8_t, kPatternBytes> ClipCommands;

inline constexpr std::uint8_t kClipEmpty = 0;           // ClipLength
inline constexpr std::uint8_t kClipWholePattern = 255;  // ClipLength; 1..64 a column
inline constexpr std::uint8_t kNoBlockStart = 255;      // BlockStart

// The Alt-letter scan codes of the block commands.
namespace block_key {
inline constexpr std::uint8_t kMarkBegin = 0x30;    // Alt-B
inline constexpr std::uint8_t kMarkEnd = 0x12;      // Alt-E
inline constexpr std::uint8_t kMarkLine = 0x26;     // Alt-L: the cursor's whole channel
inline constexpr std::uint8_t kMarkPattern = 0x14;  // Alt-T
inline constexpr std::uint8_t kUnmark = 0x16;       // Alt-U
inline constexpr std::uint8_t kCopy = 0x2E;         // Alt-C
inline constexpr std::uint8_t kPaste = 0x19;        // Alt-P: inserts at the cursor
inline constexpr std::uint8_t kOverwrite = 0x18;    // Alt-O
inline constexpr std::uint8_t kClear = 0x2C;        // Alt-Z
}  // namespace block_key

// Whether the cell of line 0..63, channel 1..9 is marked: the whole pattern
// is, or the channel is BlockChannel and BlockStart <= line <= BlockEnd.
bool IsCellMarked(int line, int channel);

// Runs the block command of an extended key's scan code at the cursor
// (CursorLine, EditChannel); every other code does nothing. Copy and clear
// take the block's channel, paste and overwrite the cursor's. Cells that
// would land past line 63 are dropped.
void ApplyBlockKey(std::uint8_t scan);
