// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/editor_history.h"

#include <optional>

#include "engine/editor_state.h"
#include "shell/history_keys.h"

EditCursor CursorOnCell(EditCursor cursor, int line, int channel, std::uint8_t column) {
  int top = cursor.top_line;
  if (line < top) top = line;
  if (line > top + kLastGridRow) top = line - kLastGridRow;
  cursor.top_line = static_cast<std::uint8_t>(top);
  cursor.row = static_cast<std::uint8_t>(line - top);
  cursor.channel = static_cast<std::uint8_t>(channel);
  cursor.column = column;
  return cursor;
}

void ApplyEditorHistoryKey(std::uint8_t key) {
  const std::optional<SongChange> change = ApplyHistoryKey(key);
  if (!change || !change->cell) return;
  const SongChange::Cell& cell = *change->cell;
  EditPattern = static_cast<std::uint8_t>(cell.pattern);
  SetEditCursor(CursorOnCell(CurrentEditCursor(), cell.line, cell.channel,
                             cell.note ? kNoteColumn : kCommandColumn));
}
