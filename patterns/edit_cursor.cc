// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/edit_cursor.h"

#include "engine/song.h"
#include "platform/pc_keys.h"
#include "shell/start_values.h"

namespace {

// PgUp and PgDn scroll by one grid less a line, so that one line stays in
// view.
constexpr int kPageLines = 16;

EditCursor CursorUp(EditCursor c) {
  if (c.row > 0) {
    --c.row;
  } else if (c.top_line > 0) {
    --c.top_line;
  }
  return c;
}

EditCursor CursorLeft(EditCursor c) {
  if (c.column == kCommandColumn) {
    c.column = kNoteColumn;
  } else if (c.channel > 1) {
    --c.channel;
    c.column = kCommandColumn;
  }
  return c;
}

EditCursor CursorRight(EditCursor c) {
  if (c.column == kNoteColumn) {
    c.column = kCommandColumn;
  } else if (c.channel < kChannelCount) {
    ++c.channel;
    c.column = kNoteColumn;
  }
  return c;
}

// The first press goes to line 0, a second one to channel 1's note column.
EditCursor CursorHome(EditCursor c) {
  if (c.top_line == 0 && c.row == 0) {
    c.channel = 1;
    c.column = kNoteColumn;
  } else {
    c.top_line = 0;
    c.row = 0;
  }
  return c;
}

// The first press goes to line 63, a second one to channel 9's command column.
EditCursor CursorEnd(EditCursor c) {
  if (c.top_line == kLastTopLine && c.row == kLastGridRow) {
    c.channel = kChannelCount;
    c.column = kCommandColumn;
  } else {
    c.top_line = kLastTopLine;
    c.row = kLastGridRow;
  }
  return c;
}

EditCursor PageUp(EditCursor c) {
  if (c.row > 0) {
    c.row = 0;
  } else {
    c.top_line = static_cast<std::uint8_t>(c.top_line < kPageLines ? 0 : c.top_line - kPageLines);
  }
  return c;
}

EditCursor PageDown(EditCursor c) {
  if (c.row < kLastGridRow) {
    c.row = kLastGridRow;
  } else {
    c.top_line = static_cast<std::uint8_t>(
        c.top_line + kPageLines > kLastTopLine ? kLastTopLine : c.top_line + kPageLines);
  }
  return c;
}

}  // namespace

EditCursor CurrentEditCursor() {
  return {EditTopLine, EditCursorRow, EditChannel, EditColumn};
}

void SetEditCursor(const EditCursor& cursor) {
  EditTopLine = cursor.top_line;
  EditCursorRow = cursor.row;
  EditChannel = cursor.channel;
  EditColumn = cursor.column;
}

int CursorLine() {
  return EditTopLine + EditCursorRow;
}

EditCursor CursorDown(EditCursor c) {
  if (c.row < kLastGridRow) {
    ++c.row;
  } else if (c.top_line < kLastTopLine) {
    ++c.top_line;
  }
  return c;
}

EditCursor MoveEditCursor(EditCursor cursor, std::uint8_t scan) {
  switch (scan) {
    case pc::scan::kUp:
      return CursorUp(cursor);
    case pc::scan::kDown:
      return CursorDown(cursor);
    case pc::scan::kLeft:
      return CursorLeft(cursor);
    case pc::scan::kRight:
      return CursorRight(cursor);
    case pc::scan::kHome:
      return CursorHome(cursor);
    case pc::scan::kEnd:
      return CursorEnd(cursor);
    case pc::scan::kPgUp:
      return PageUp(cursor);
    case pc::scan::kPgDn:
      return PageDown(cursor);
    default:
      return cursor;
  }
}

void AdvanceEditCursor() {
  SetEditCursor(CursorDown(CurrentEditCursor()));
}
