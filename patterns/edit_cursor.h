// SPDX-License-Identifier: GPL-2.0-or-later
// The pattern editor's cursor: the pattern line in the grid's first row, the
// grid row the cursor is on, and the cell of a channel it is in. The values
// live in the globals EditTopLine, EditCursorRow, EditChannel and EditColumn
// (shell/start_values.h); the moves are plain functions over a copy, so that
// each rule can be tested without a screen.
#pragma once

#include <cstdint>

inline constexpr int kGridRows = 17;              // lines shown at a time
inline constexpr std::uint8_t kLastGridRow = 16;  // kGridRows - 1
inline constexpr std::uint8_t kLastTopLine = 47;  // 64 - kGridRows
inline constexpr std::uint8_t kNoteColumn = 0;    // EditColumn
inline constexpr std::uint8_t kCommandColumn = 1;

struct EditCursor {
  std::uint8_t top_line = 0;  // 0..47
  std::uint8_t row = 0;       // 0..16
  std::uint8_t channel = 1;   // 1..9
  std::uint8_t column = kNoteColumn;

  // The pattern line under the cursor, 0..63.
  int Line() const { return top_line + row; }
  friend bool operator==(const EditCursor&, const EditCursor&) = default;
};

EditCursor CurrentEditCursor();
void SetEditCursor(const EditCursor& cursor);
// EditTopLine + EditCursorRow.
int CursorLine();

// One line down: the next row, or the grid scrolls by one at its last row;
// nothing on line 63. The Down key and the advance after an entry.
EditCursor CursorDown(EditCursor cursor);

// The editor's movement keys by scan code: Up, Down, Left, Right, Home, End,
// PgUp, PgDn. Any other code leaves the cursor as it is.
EditCursor MoveEditCursor(EditCursor cursor, std::uint8_t scan);

// CursorDown on the globals.
void AdvanceEditCursor();
