// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/editor_keys.h"

#include "engine/editor_state.h"
#include "engine/song.h"
#include "patterns/cell_edit.h"
#include "patterns/edit_cursor.h"
#include "platform/pc_keys.h"
#include "shell/start_values.h"

namespace {

constexpr std::uint8_t kHighestOctave = 6;
constexpr std::uint8_t kSlowestSpeed = 99;  // ticks per line
constexpr std::uint8_t kLastPattern = kPatternCount - 1;

// "+": on to the next pattern while there is one in the song; standing on the
// pattern just past the song's end makes it part of the song.
void NextPattern() {
  if (EditPattern < SongLength && EditPattern < kLastPattern) ++EditPattern;
  if (EditPattern == SongLength) ++SongLength;
}

}  // namespace

void ApplyEditorKey(std::uint8_t key) {
  switch (key) {
    case '[':
      if (EditOctave > 0) --EditOctave;
      break;
    case ']':
      if (EditOctave < kHighestOctave) ++EditOctave;
      break;
    case '+':
    case '=':
      NextPattern();
      break;
    case '-':
      if (EditPattern > 0) --EditPattern;
      break;
    case '<':
      if (SongSpeed < kSlowestSpeed) ++SongSpeed;
      break;
    case '>':
      if (SongSpeed > 1) --SongSpeed;
      break;
    default:
      break;
  }
}

void ApplyEditorScan(std::uint8_t scan) {
  if (scan == pc::scan::kIns) {
    InsertCell(EditPattern, CursorLine(), EditChannel);
  } else if (scan == pc::scan::kDel) {
    DeleteCell(EditPattern, CursorLine(), EditChannel);
  } else {
    SetEditCursor(MoveEditCursor(CurrentEditCursor(), scan));
  }
}
