// SPDX-License-Identifier: GPL-2.0-or-later
// The pattern editor on the headless host, driven with keys: its frame, the
// grid and its colours, note and command entry, the moves, the pattern keys,
// the block marks as they show, and what leaving does.
#include "patterns/pattern_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "shell/dispatch.h"
#include "shell/start_values.h"
#include "tests/patterns/pattern_screens.h"

namespace {

using qm_test::Peek;
using qm_test::Rule;
using qm_test::ScreenLog;

class PatternEditor : public qm_test::PatternScreens {
 protected:
  void OpenEditor() {
    StartProgram();
    Press({"F2"});
  }
  int CursorLineNow() {
    return Peek([] { return EditTopLine + EditCursorRow; });
  }
  bool InEditor() {
    return Peek([] { return EditorLayout == 1 && NextScreen == 0; }) && ScreenLog().empty() &&
           host_.Cursor().Visible();
  }
};

TEST_F(PatternEditor, DrawsItsFrame) {
  OpenEditor();
  EXPECT_EQ(Utf8(1, 2, 80), "┌──┬" + Rule(22) + "[Pattern Edittor:]" + Rule(22) + "┬─[Outputs:]─┐");
  EXPECT_EQ(Utf8(1, 3, 4), "│Ln│");
  EXPECT_EQ(Utf8(5, 3, 61), " Chn1   Chn2   Chn3   Chn4   Chn5   Chn6   Chn7   Chn8   Chn9");
  EXPECT_EQ(Utf8(1, 4, 67), "├──┼" + Rule(62) + "┤");
  EXPECT_EQ(Utf8(67, 12, 14), "├─[Voices:]─┤│");
  EXPECT_EQ(Utf8(1, 22, 80), "└──┴" + Rule(62) + "┴────────────┘");
  for (int y = 3; y <= 21; ++y) {
    for (int x : {1, 67, 80}) {
      if (y == 4 || y == 12) continue;
      EXPECT_EQ(Utf8(x, y, 1), "│") << x << "," << y;
      EXPECT_EQ(host_.Attr(x, y), 0x07) << x << "," << y;
    }
  }
  EXPECT_TRUE(AttrsAre(1, 2, 80, 0x07));
  EXPECT_TRUE(AttrsAre(1, 22, 80, 0x07));
  EXPECT_TRUE(AttrsAre(1, 4, 67, 0x07));
  EXPECT_TRUE(AttrsAre(67, 12, 13, 0x07));
  EXPECT_TRUE(AttrsAre(2, 3, 2, 0x0F));
  EXPECT_TRUE(AttrsAre(5, 3, 61, 0x0F));
  EXPECT_EQ(host_.Attr(4, 3), 0x07);
  // The meter field: red above, green below, the small digits under it.
  for (int y = 4; y <= 9; ++y) {
    EXPECT_EQ(host_.Text(69, y, 9), std::string(9, ' ')) << y;
    EXPECT_TRUE(AttrsAre(69, y, 9, y <= 5 ? 0x04 : 0x02)) << y;
  }
  EXPECT_EQ(host_.Text(69, 10, 9), "\x80\x81\x82\x83\x84\x85\x86\x87\x88");
  EXPECT_TRUE(AttrsAre(69, 10, 9, 0x0F));
  // Blank inside, in light grey on black.
  EXPECT_EQ(host_.Text(68, 15, 12), std::string(12, ' '));
  EXPECT_TRUE(AttrsAre(68, 15, 12, 0x07));
  EXPECT_EQ(Peek([] { return std::tuple(EditorLayout, MetersOn, VoicesViewOn, TraceOn); }),
            std::tuple(1, 1, 1, 0));
}

TEST_F(PatternEditor, DrawsTheGridTheCursorAndTheOctave) {
  OpenEditor();
  std::string empty_row = "00│";
  for (int c = 1; c <= 9; ++c)
    empty_row += c < 9 ? "...... " : "......";
  EXPECT_EQ(Utf8(2, 5, 65), empty_row);
  EXPECT_EQ(Utf8(2, 21, 3), "16│");
  EXPECT_TRUE(AttrsAre(2, 5, 2, 0x1F));  // the cursor's row number
  EXPECT_TRUE(AttrsAre(2, 6, 2, 0x0F));
  EXPECT_EQ(host_.Attr(4, 5), 0x07);
  for (int c = 2; c <= 9; ++c) {
    const int note = 7 * c - 2;
    EXPECT_TRUE(AttrsAre(note, 5, 3, 0x0F)) << c;
    EXPECT_TRUE(AttrsAre(note + 3, 5, 3, 0x08)) << c;
    EXPECT_EQ(host_.Attr(note - 1, 5), 0x08) << c;  // the space before it
  }
  EXPECT_TRUE(AttrsAre(5, 5, 3, 0x3F));
  EXPECT_TRUE(AttrsAre(8, 5, 3, 0x38));
  EXPECT_TRUE(AttrsAre(5, 6, 3, 0x0F));
  EXPECT_EQ(host_.Cursor().column, 4);
  EXPECT_EQ(host_.Cursor().row, 4);
  EXPECT_TRUE(host_.Cursor().Visible());
  EXPECT_EQ(host_.Cursor().start_line, 6);
  EXPECT_EQ(host_.Cursor().end_line, 7);
  EXPECT_EQ(host_.Text(10, 24, 16), "Edit octave  : 2");
  EXPECT_EQ(host_.Attr(25, 24), 0x0F);
  Press({"]"});
  EXPECT_EQ(host_.Char(25, 24), '3');
}

TEST_F(PatternEditor, TypesNotesSilentlyAtBothOctaves) {
  OpenEditor();
  Peek([] {
    for (int l = 0; l < 16; ++l)
      NoteAt(0, l, 1) = 5;  // "E-0"
    return 0;
  });
  host_.EnablePortLog(true);
  const struct {
    const char* key;
    int note;
    const char* shown;
  } at_two[] = {{"Z", 25, "C-2"}, {"Q", 37, "C-3"},  {"I", 49, "C-4"},  {"z", 25, "C-2"},
                {"q", 37, "C-3"}, {"O", 127, "OFF"}, {"o", 127, "OFF"}, {".", 0, "..."}},
    at_six[] = {{"U", 96, "B-7"}, {"I", 97, "???"}, {"u", 96, "B-7"}, {"i", 97, "???"}};
  int line = 0;
  for (const auto& c : at_two) {
    Press({c.key});
    EXPECT_EQ(Peek([=] { return int{NoteAt(0, line, 1)}; }), c.note) << c.key;
    EXPECT_EQ(host_.Text(5, 5 + line, 3), c.shown) << c.key;
    EXPECT_EQ(CursorLineNow(), ++line) << c.key;
  }
  Press({"A", "1", "B"});  // B is a tone key: it plays G
  EXPECT_EQ(Peek([=] { return int{NoteAt(0, line, 1)}; }), 32);
  ++line;
  Press({"A", "1", "Enter", "Backspace"});
  EXPECT_EQ(CursorLineNow(), line);
  Press({"]", "]", "]", "]", "]"});
  EXPECT_EQ(host_.Char(25, 24), '6');
  for (const auto& c : at_six) {
    Press({c.key});
    EXPECT_EQ(Peek([=] { return int{NoteAt(0, line, 1)}; }), c.note) << c.key;
    EXPECT_EQ(host_.Text(5, 5 + line, 3), c.shown) << c.key;
    EXPECT_EQ(CursorLineNow(), ++line) << c.key;
  }
  for (const pc::PortAccess& a : host_.PortLog())
    EXPECT_FALSE(a.is_out) << "port " << std::hex << a.port;
}

TEST_F(PatternEditor, TheCursorScrollsTheGridAtItsLastRowAndStopsOnLine63) {
  OpenEditor();
  for (int i = 0; i < 16; ++i)
    host_.Key("x");
  Press({});
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow); }), std::tuple(0, 16));
  Press({"x"});
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow); }), std::tuple(1, 16));
  EXPECT_EQ(Utf8(2, 5, 6), "01│D-2");
  EXPECT_EQ(Utf8(2, 21, 6), "17│...");
  EXPECT_TRUE(AttrsAre(2, 21, 2, 0x1F));
  Press({"End", "c"});
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow, int{NoteAt(0, 63, 1)}); }),
            std::tuple(47, 16, 29));
  EXPECT_EQ(Utf8(2, 21, 6), "63│E-2");
  Press({"v"});
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow, int{NoteAt(0, 63, 1)}); }),
            std::tuple(47, 16, 30));
}

TEST_F(PatternEditor, CommandEntryStoresOnlyValuesInRange) {
  OpenEditor();
  Peek([] {
    for (int l = 0; l < 30; ++l)
      CommandAt(0, l, 1) = 5;  // "U05"
    return 0;
  });
  Press({"Right"});
  const struct {
    std::vector<std::string_view> keys;
    int stored;  // -1: nothing
  } cases[] = {
      {{"V", "6", "4"}, -1},
      {{"V", "5", "Enter"}, 69},
      {{"V", "0", "Enter"}, 64},
      {{"U", "0", "0"}, -1},
      {{"I", "Enter"}, -1},
      {{"D", "1", "5"}, 31},
      {{"I", "3", "1"}, 63},
      {{"V", "Esc"}, -1},
      {{"V", "3", "Esc"}, -1},
      {{"V", "1", "Backspace", "2", "3"}, 87},
      {{"V", "1", "Backspace", "Enter"}, -1},
      {{"u", "0", "7"}, 7},
      {{"v", "1", "x", "Space", "2"}, 76},
      {{"."}, 0},
      {{"O"}, -1},
      {{"B"}, -1},
      {{"H"}, -1},
  };
  for (const auto& c : cases) {
    const int line = CursorLineNow();
    for (std::string_view key : c.keys)
      host_.Key(key);
    ASSERT_TRUE(host_.WaitForKeyWait());
    const std::string name = std::string(c.keys.front()) + "... on line " + std::to_string(line);
    EXPECT_EQ(Peek([=] { return int{CommandAt(0, line, 1)}; }), c.stored < 0 ? 5 : c.stored)
        << name;
    EXPECT_EQ(CursorLineNow(), c.stored < 0 ? line : line + 1) << name;
    if (c.stored < 0) Press({"Down"});
  }
  EXPECT_TRUE(InEditor());
}

TEST_F(PatternEditor, CommandEntryEchoesItsDigitsInTheCell) {
  OpenEditor();
  Press({"Right", "V"});
  EXPECT_EQ(host_.Text(8, 5, 3), "V  ");
  EXPECT_TRUE(AttrsAre(8, 5, 3, 0x38));
  EXPECT_EQ(host_.Cursor().column, 8);  // the first digit's place, column 9
  Press({"4"});
  EXPECT_EQ(host_.Text(8, 5, 3), "V4 ");
  EXPECT_EQ(host_.Cursor().column, 9);
  Press({"Backspace"});
  EXPECT_EQ(host_.Text(8, 5, 3), "V  ");
  EXPECT_EQ(host_.Cursor().column, 8);
  Press({"1", "2"});
  EXPECT_EQ(host_.Text(8, 5, 3), "V12");
  EXPECT_TRUE(AttrsAre(8, 5, 3, 0x08));
  EXPECT_TRUE(AttrsAre(8, 6, 3, 0x38));  // the cursor moved on
  EXPECT_EQ(host_.Cursor().column, 7);
  EXPECT_EQ(host_.Cursor().row, 5);
}

TEST_F(PatternEditor, HotKeysActDuringTheDigitsAndAScreenComesAfterTheEntry) {
  OpenEditor();
  Peek([] {
    SongLength = 1;
    NoteAt(0, 40, 1) = 30;
    return 0;
  });
  Press({"Right", "V", "F5"});
  EXPECT_EQ(Peek([] { return Playing; }), 1);
  EXPECT_EQ(host_.Text(8, 5, 3), "V  ");
  Press({"3", "2"});
  EXPECT_EQ(Peek([] { return int{CommandAt(0, 0, 1)}; }), 96);
  EXPECT_TRUE(InEditor());
  Press({"V", "F3", "1"});
  EXPECT_TRUE(ScreenLog().empty());
  Press({"0"});
  EXPECT_EQ(Peek([] { return int{CommandAt(0, 1, 1)}; }), 74);
  EXPECT_EQ(ScreenLog(), std::vector<int>{3});
  EXPECT_EQ(Peek([] { return std::tuple(Playing, SongLength); }), std::tuple(1, 1));
}

TEST_F(PatternEditor, TheCursorMovesAcrossChannelsAndToTheCorners) {
  OpenEditor();
  Press({"Left"});
  EXPECT_EQ(host_.Cursor().column, 4);
  Press({"Right"});
  EXPECT_EQ(host_.Cursor().column, 7);
  EXPECT_TRUE(AttrsAre(5, 5, 3, 0x3F));
  EXPECT_TRUE(AttrsAre(8, 5, 3, 0x38));
  Press({"Right"});
  EXPECT_EQ(host_.Cursor().column, 11);  // channel 2's note cell, column 12
  EXPECT_TRUE(AttrsAre(5, 5, 3, 0x0F));
  EXPECT_TRUE(AttrsAre(12, 5, 3, 0x3F));
  Press({"End"});
  EXPECT_EQ(std::tuple(int{host_.Cursor().column}, int{host_.Cursor().row}), std::tuple(11, 20));
  Press({"End"});
  EXPECT_EQ(std::tuple(int{host_.Cursor().column}, int{host_.Cursor().row}), std::tuple(63, 20));
  EXPECT_TRUE(AttrsAre(61, 21, 3, 0x3F));
  EXPECT_TRUE(AttrsAre(64, 21, 3, 0x38));
  EXPECT_EQ(Utf8(2, 21, 2), "63");
  Press({"Right", "Down"});
  EXPECT_EQ(std::tuple(int{host_.Cursor().column}, int{host_.Cursor().row}), std::tuple(63, 20));
  Press({"Home", "Home"});
  EXPECT_EQ(std::tuple(int{host_.Cursor().column}, int{host_.Cursor().row}), std::tuple(4, 4));
  Press({"PgDn", "PgDn"});
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow); }), std::tuple(16, 16));
  Press({"PgUp"});
  EXPECT_EQ(Peek([] { return std::tuple(EditTopLine, EditCursorRow); }), std::tuple(16, 0));
}

TEST_F(PatternEditor, InsAndDelOnTheScreen) {
  OpenEditor();
  Peek([] {
    NoteAt(0, 0, 1) = 25;
    NoteAt(0, 1, 1) = 26;
    NoteAt(0, 0, 2) = 27;
    return 0;
  });
  Press({"Down", "Ins"});
  EXPECT_EQ(Utf8(2, 5, 13), "00│C-2... D-2");
  EXPECT_EQ(Utf8(2, 6, 6), "01│...");
  EXPECT_EQ(Utf8(2, 7, 6), "02│C#2");
  Press({"Up", "Del", "Del"});
  EXPECT_EQ(Utf8(2, 5, 13), "00│C#2... D-2");
  EXPECT_EQ(CursorLineNow(), 0);
}

TEST_F(PatternEditor, PatternKeysGrowTheSongAndLeavingRecomputesIt) {
  OpenEditor();
  Press({"+"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(0, 1));
  Press({"="});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(1, 2));
  host_.RunTicks(1);
  EXPECT_EQ(host_.Text(10, 23, 17), "Edit pattern : 01");
  EXPECT_EQ(host_.Text(54, 23, 18), "Song length   : 02");
  // No note anywhere: the song is empty again.
  Press({"Esc"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(1, 0));
  EXPECT_FALSE(host_.Cursor().Visible());
  // Typing alone does not change the length; leaving does.
  Press({"F2", "z", "+"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(1, 0));
  Press({"Esc"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(1, 2));
  // Commands alone in the last pattern.
  Press({"F2", "+", "+"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(3, 4));
  Press({"Right", "V", "1", "0", "Esc"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(3, 2));
  // "+" beyond the end does nothing; a note typed there makes the song reach it.
  Press({"F2", "+"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(3, 2));
  Press({"Left", "z", "-", "-", "-", "-", "Esc"});
  EXPECT_EQ(Peek([] { return std::tuple(EditPattern, SongLength); }), std::tuple(0, 4));
}

TEST_F(PatternEditor, MarkedCellsShowOnBlueAndTheCursorStaysCyan) {
  OpenEditor();
  Press({"Right", "Right", "Down", "Down", "Alt-B", "Down", "Down", "Alt-E"});
  for (int line : {2, 3}) {
    EXPECT_TRUE(AttrsAre(12, 5 + line, 3, 0x1F)) << line;
    EXPECT_TRUE(AttrsAre(15, 5 + line, 3, 0x18)) << line;
    EXPECT_EQ(host_.Attr(11, 5 + line), 0x08);
    EXPECT_EQ(host_.Attr(18, 5 + line), 0x08);
    EXPECT_TRUE(AttrsAre(5, 5 + line, 3, 0x0F)) << line;
  }
  EXPECT_TRUE(AttrsAre(12, 9, 3, 0x3F));
  EXPECT_TRUE(AttrsAre(15, 9, 3, 0x38));
  EXPECT_TRUE(AttrsAre(12, 10, 3, 0x0F));
  EXPECT_TRUE(AttrsAre(12, 6, 3, 0x0F));
  // Leaving paints the cursor's cells as marked.
  Press({"Esc"});
  EXPECT_TRUE(AttrsAre(12, 9, 3, 0x1F));
  EXPECT_TRUE(AttrsAre(15, 9, 3, 0x18));
  Press({"F2", "Alt-T"});
  for (int y = 5; y <= 21; ++y) {
    for (int c = 1; c <= 9; ++c) {
      if (y == 9 && c == 2) continue;
      ASSERT_TRUE(AttrsAre(7 * c - 2, y, 3, 0x1F)) << c << "," << y;
      ASSERT_TRUE(AttrsAre(7 * c + 1, y, 3, 0x18)) << c << "," << y;
    }
  }
  EXPECT_TRUE(AttrsAre(2, 6, 2, 0x0F));
  Press({"Alt-U", "Esc"});
  EXPECT_TRUE(AttrsAre(12, 9, 3, 0x0F));
  EXPECT_TRUE(AttrsAre(15, 9, 3, 0x08));
}

TEST_F(PatternEditor, BlockKeysReachTheBlockCommands) {
  OpenEditor();
  Press({"z", "x", "Up", "Up", "Alt-B", "Down", "Alt-E", "Alt-C", "Right", "Right", "Up", "Alt-P"});
  EXPECT_EQ(Utf8(2, 5, 17), "00│C-2... C-2... ");
  EXPECT_EQ(Utf8(2, 6, 17), "01│D-2... D-2... ");
  EXPECT_EQ(Utf8(2, 7, 17), "02│...... ...... ");
  EXPECT_EQ(Peek([] { return int{ClipLength}; }), 2);
}

TEST_F(PatternEditor, F2StaysF7LeavesForTraceMode) {
  OpenEditor();
  Press({"F2", "z"});
  EXPECT_TRUE(InEditor());
  EXPECT_EQ(Peek([] { return int{NoteAt(0, 0, 1)}; }), 25);
  // Trace mode plays the one pattern the note made, and shows it.
  Press({"F7"});
  EXPECT_EQ(Peek([] { return std::tuple(SongLength, Playing, EditorLayout, TraceOn); }),
            std::tuple(1, 1, 0, 1));
  EXPECT_EQ(Utf8(1, 2, 4), "┌──┬");
  EXPECT_FALSE(host_.Cursor().Visible());
}

TEST_F(PatternEditor, F1ShowsTheHelpAndTheEditorGoesOn) {
  OpenEditor();
  Press({"z", "F1"});
  EXPECT_EQ(Utf8(15, 6, 34), "                  Pattern edittor:");
  Press({"Esc"});
  EXPECT_EQ(Utf8(2, 5, 6), "00│C-2");
  EXPECT_EQ(Peek([] { return std::tuple(MetersOn, VoicesViewOn); }), std::tuple(1, 1));
  Press({"x"});
  EXPECT_EQ(Peek([] { return int{NoteAt(0, 1, 1)}; }), 27);
}

}  // namespace
