// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/cell_edit.h"

#include "engine/editor_state.h"
#include "engine/song.h"
#include "patterns/edit_cursor.h"
#include "patterns/entry_keys.h"
#include "shell/start_values.h"

namespace {

constexpr int kLastLine = kLinesPerPattern - 1;

void CopyCell(int pattern, int channel, int from_line, int to_line) {
  NoteAt(pattern, to_line, channel) = NoteAt(pattern, from_line, channel);
  CommandAt(pattern, to_line, channel) = CommandAt(pattern, from_line, channel);
}

void EmptyCell(int pattern, int line, int channel) {
  NoteAt(pattern, line, channel) = kNoteEmpty;
  CommandAt(pattern, line, channel) = 0;
}

}  // namespace

void EnterNote(char key) {
  const auto note = NoteForKey(key, EditOctave);
  if (!note) return;
  NoteAt(EditPattern, CursorLine(), EditChannel) = *note;
  AdvanceEditCursor();
}

void InsertCell(int pattern, int line, int channel) {
  for (int i = kLastLine; i > line; --i)
    CopyCell(pattern, channel, i - 1, i);
  EmptyCell(pattern, line, channel);
}

void DeleteCell(int pattern, int line, int channel) {
  for (int i = line; i < kLastLine; ++i)
    CopyCell(pattern, channel, i + 1, i);
  EmptyCell(pattern, kLastLine, channel);
}
