// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl-Z and Ctrl-Y in the pattern editor on the running program: each of
// the editor's changes is one step, the cursor goes to the cell a step
// changed, and leaving the editor makes the new length part of the last edit.
#include "patterns/editor_history.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/editor_state.h"
#include "engine/song.h"
#include "engine/song_history.h"
#include "shell/start_values.h"
#include "tests/patterns/pattern_screens.h"

namespace {

using qm_test::Peek;

struct CellCase {
  EditCursor from;
  int line, channel;
  std::uint8_t column;
  EditCursor to;
};

TEST(CursorOnCell, ScrollsTheGridAsLittleAsShowsTheLine) {
  const CellCase cases[] = {
      {{0, 5, 1, kNoteColumn}, 10, 4, kCommandColumn, {0, 10, 4, kCommandColumn}},  // in view
      {{20, 0, 9, kCommandColumn}, 36, 1, kNoteColumn, {20, 16, 1, kNoteColumn}},   // last row
      {{0, 0, 1, kNoteColumn}, 40, 6, kNoteColumn, {24, 16, 6, kNoteColumn}},       // below
      {{30, 3, 2, kNoteColumn}, 12, 2, kNoteColumn, {12, 0, 2, kNoteColumn}},       // above
      {{0, 16, 1, kNoteColumn}, 63, 9, kNoteColumn, {47, 16, 9, kNoteColumn}},      // the end
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " from top " << int{c.from.top_line});
    EXPECT_EQ(CursorOnCell(c.from, c.line, c.channel, c.column), c.to);
  }
}

class EditorHistory : public qm_test::PatternScreens {
 protected:
  void OpenEditor() {
    StartProgram();
    Press({"F2"});
  }
  // The note and command of line `line` (in view), channel c, as shown.
  std::string Cell(int line, int c) {
    return Utf8(7 * c - 2, 5 + line - Peek([] { return EditTopLine; }), 6);
  }
  // EditPattern, the cursor line, EditChannel, EditColumn.
  std::tuple<int, int, int, int> Cursor() {
    return Peek([] {
      return std::tuple<int, int, int, int>(EditPattern, EditTopLine + EditCursorRow, EditChannel,
                                            EditColumn);
    });
  }
};

TEST_F(EditorHistory, ANoteIsTakenBackAndDoneAgainWithTheCursorOnIt) {
  OpenEditor();
  Press({"z", "x", "Down", "Down", "Down"});
  EXPECT_EQ(Cell(1, 1), "D-2...");
  Press({"Ctrl-Z"});
  EXPECT_EQ(Cell(1, 1), "......");
  EXPECT_EQ(Cell(0, 1), "C-2...");
  EXPECT_EQ(Cursor(), std::tuple(0, 1, 1, 0));
  EXPECT_EQ(std::tuple(host_.Cursor().column, host_.Cursor().row), std::tuple(4, 5))
      << "the hardware cursor on the changed note";
  Press({"Ctrl-Z"});
  EXPECT_EQ(Cell(0, 1), "......");
  EXPECT_EQ(Cursor(), std::tuple(0, 0, 1, 0));
  EXPECT_EQ(Peek([] { return SongRedoCount(); }), 2u);
  Press({"Ctrl-Y", "Ctrl-Y"});
  EXPECT_EQ(Cell(0, 1), "C-2...");
  EXPECT_EQ(Cell(1, 1), "D-2...");
  EXPECT_EQ(Cursor(), std::tuple(0, 1, 1, 0));
}

TEST_F(EditorHistory, TheCursorGoesToTheChangedPatternLineAndColumn) {
  StartProgram();
  Peek([] {
    EditPattern = 2;
    SetEditCursor({24, 16, 6, kCommandColumn});  // line 40
  });
  Press({"F2", "v", "3", "2"});  // V32 on line 40 of pattern 2, channel 6
  Press({"-", "-", "Home", "Home"});
  EXPECT_EQ(Cursor(), std::tuple(0, 0, 1, 0));
  Press({"Ctrl-Z"});
  EXPECT_EQ(Cursor(), std::tuple(2, 40, 6, 1));
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow); }), std::tuple(24, 16));
  EXPECT_EQ(Peek([] { return CommandAt(2, 40, 6); }), 0);
  EXPECT_EQ(Utf8(2, 21, 2), "40");
}

TEST_F(EditorHistory, ABlockCommandIsOneStep) {
  OpenEditor();
  // Lines 0..2 of channel 1 copied, pasted into channel 3 at line 1: the
  // note on line 2 there moves down to line 5.
  Press({"z", "x", "c", "Home", "Alt-B", "Down", "Down", "Alt-E", "Alt-C"});
  Press({"Right", "Right", "Right", "Right", "z", "Up", "Up", "Alt-P"});
  EXPECT_EQ(Cell(1, 3), "C-2...");
  EXPECT_EQ(Cell(3, 3), "E-2...");
  EXPECT_EQ(Cell(5, 3), "C-2...") << "moved down by the paste";
  Press({"End", "Ctrl-Z"});
  for (int line : {1, 3, 4, 5})
    EXPECT_EQ(Cell(line, 3), "......") << line;
  EXPECT_EQ(Cell(2, 3), "C-2...");
  EXPECT_EQ(Cursor(), std::tuple(0, 1, 3, 0));
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow); }), std::tuple(1, 0));
  // The whole pattern cleared, and back in one.
  Press({"Alt-T", "Alt-Z"});
  EXPECT_EQ(Cell(1, 1), "......");
  Press({"Ctrl-Z"});
  EXPECT_EQ(Cursor(), std::tuple(0, 0, 1, 0));
  EXPECT_EQ(Cell(0, 1), "C-2...");
  EXPECT_EQ(Cell(2, 1), "E-2...");
  EXPECT_EQ(Cell(2, 3), "C-2...");
}

TEST_F(EditorHistory, InsAndDelAreStepsAndMovesAreNone) {
  OpenEditor();
  Press({"z", "x", "Home", "Ins"});
  EXPECT_EQ(Cell(1, 1), "C-2...");
  Press({"Down", "Down", "End", "PgUp", "Ctrl-Z"});
  EXPECT_EQ(Cell(0, 1), "C-2...");
  EXPECT_EQ(Cell(1, 1), "D-2...");
  EXPECT_EQ(Peek([] { return SongUndoCount(); }), 2u) << "the two notes";
  Press({"Del", "Ctrl-Z", "Ctrl-Z"});
  EXPECT_EQ(Cell(0, 1), "C-2...");
  EXPECT_EQ(Cell(1, 1), "......");
}

TEST_F(EditorHistory, HistoryKeysInACommandsDigitsAreIgnored) {
  OpenEditor();
  Press({"z", "Right", "v", "Ctrl-Z", "4", "Ctrl-Y", "0"});
  EXPECT_EQ(Cell(0, 1), "C-2...");
  EXPECT_EQ(Cell(1, 1), "...V40");
  EXPECT_EQ(Peek([] { return SongUndoCount(); }), 2u);
}

TEST_F(EditorHistory, LeavingMakesTheNewLengthPartOfTheLastEdit) {
  StartProgram();
  Peek([] { EditPattern = 2; });
  Press({"F2", "z", "Esc"});
  EXPECT_EQ(Peek([] { return SongLength; }), 3);
  EXPECT_EQ(Peek([] { return SongUndoCount(); }), 1u);
  // In the menu: the note and the length it led to, in one.
  Press({"Ctrl-Z"});
  EXPECT_EQ(Peek([] { return std::tuple(NoteAt(2, 0, 1), SongLength); }), std::tuple(0, 0));
  Press({"Ctrl-Y"});
  EXPECT_EQ(Peek([] { return std::tuple(NoteAt(2, 0, 1), SongLength); }), std::tuple(25, 3));
}

TEST_F(EditorHistory, APatternAddedAndLeftEmptyLeavesNoStep) {
  OpenEditor();
  Press({"+"});
  EXPECT_EQ(Peek([] { return std::tuple(SongLength, SongUndoCount()); }), std::tuple(1, 1u));
  Press({"Esc"});
  EXPECT_EQ(Peek([] { return std::tuple(SongLength, SongUndoCount()); }), std::tuple(0, 0u));
}

}  // namespace
