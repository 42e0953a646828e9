// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl-Z takes back the last change to the song, Ctrl-Y does it again: the
// keys of the song's history (engine/song_history.h) on the screens that
// offer them, the main menu, the pattern editor, the instrument selector and
// the voice editor's value fields. None of those screens gave the two codes a
// meaning before; the screens that read their own keys (text fields, the file
// selector, the bank list, the help boxes, the voice testing mode) do not
// take them.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/song_history.h"

inline constexpr std::uint8_t kUndoKey = 0x1A;  // Ctrl-Z
inline constexpr std::uint8_t kRedoKey = 0x19;  // Ctrl-Y

bool IsHistoryKey(std::uint8_t key);

// Undo for kUndoKey, redo for kRedoKey: where the song changed, or nothing
// (no step to take, or another key).
std::optional<SongChange> ApplyHistoryKey(std::uint8_t key);
