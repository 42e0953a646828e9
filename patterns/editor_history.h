// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl-Z and Ctrl-Y in the pattern editor: the song's step is taken back or
// done again, and the cursor goes to the first cell it changed (pattern,
// line, channel, and the note or command column), so that the user sees what
// changed. A step that changed no cell (a song voice, the name, "+") leaves
// the cursor where it is.
#pragma once

#include <cstdint>

#include "patterns/edit_cursor.h"

// The cursor on line 0..63, channel 1..9, column, with the grid scrolled as
// little as shows that line.
EditCursor CursorOnCell(EditCursor cursor, int line, int channel, std::uint8_t column);

// A history key (shell/history_keys.h) on the song, then EditPattern and the
// cursor to the changed cell.
void ApplyEditorHistoryKey(std::uint8_t key);
