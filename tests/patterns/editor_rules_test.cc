// SPDX-License-Identifier: GPL-2.0-or-later
// The pattern editor's rules as plain functions, without a screen: the cursor
// moves, the note and command keys, Ins and Del, the pattern, octave and
// speed keys, and the song length the notes give.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "engine/engine_init.h"
#include "engine/song.h"
#include "patterns/cell_edit.h"
#include "patterns/edit_cursor.h"
#include "patterns/editor_keys.h"
#include "patterns/entry_keys.h"
#include "platform/pc_keys.h"
#include "shell/start_values.h"

namespace {

namespace scan = pc::scan;

class EditorRules : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineState();
    NewSong();
    InitShellStartValues();
  }
};

std::string Show(const EditCursor& c) {
  return "top " + std::to_string(c.top_line) + " row " + std::to_string(c.row) + " ch " +
         std::to_string(c.channel) + " col " + std::to_string(c.column);
}

struct Move {
  const char* name;
  EditCursor from;
  std::uint8_t scan;
  EditCursor to;
};

// {top line, row, channel, column}
const Move kMoves[] = {
    {"Up a row", {10, 5, 3, 0}, scan::kUp, {10, 4, 3, 0}},
    {"Up scrolls at row 0", {10, 0, 3, 0}, scan::kUp, {9, 0, 3, 0}},
    {"Up stays on line 0", {0, 0, 3, 1}, scan::kUp, {0, 0, 3, 1}},
    {"Down a row", {10, 15, 3, 0}, scan::kDown, {10, 16, 3, 0}},
    {"Down scrolls at row 16", {10, 16, 3, 0}, scan::kDown, {11, 16, 3, 0}},
    {"Down stays on line 63", {47, 16, 3, 1}, scan::kDown, {47, 16, 3, 1}},
    {"Left to the note column", {0, 0, 3, 1}, scan::kLeft, {0, 0, 3, 0}},
    {"Left to the channel before", {0, 0, 3, 0}, scan::kLeft, {0, 0, 2, 1}},
    {"Left stops at channel 1", {0, 0, 1, 0}, scan::kLeft, {0, 0, 1, 0}},
    {"Right to the command column", {0, 0, 3, 0}, scan::kRight, {0, 0, 3, 1}},
    {"Right to the next channel", {0, 0, 3, 1}, scan::kRight, {0, 0, 4, 0}},
    {"Right stops at channel 9", {0, 0, 9, 1}, scan::kRight, {0, 0, 9, 1}},
    {"Home goes to line 0", {20, 3, 5, 1}, scan::kHome, {0, 0, 5, 1}},
    {"Home on line 0 goes to channel 1", {0, 0, 5, 1}, scan::kHome, {0, 0, 1, 0}},
    {"Home at row 0 of a scrolled grid", {5, 0, 5, 1}, scan::kHome, {0, 0, 5, 1}},
    {"End goes to line 63", {20, 3, 5, 0}, scan::kEnd, {47, 16, 5, 0}},
    {"End on line 63 goes to channel 9", {47, 16, 5, 0}, scan::kEnd, {47, 16, 9, 1}},
    {"End at row 16 short of 63", {40, 16, 5, 0}, scan::kEnd, {47, 16, 5, 0}},
    {"PgUp to row 0", {20, 7, 2, 0}, scan::kPgUp, {20, 0, 2, 0}},
    {"PgUp scrolls 16", {20, 0, 2, 0}, scan::kPgUp, {4, 0, 2, 0}},
    {"PgUp from 16 reaches 0", {16, 0, 2, 0}, scan::kPgUp, {0, 0, 2, 0}},
    {"PgUp from 15 stops at 0", {15, 0, 2, 0}, scan::kPgUp, {0, 0, 2, 0}},
    {"PgDn to row 16", {20, 7, 2, 1}, scan::kPgDn, {20, 16, 2, 1}},
    {"PgDn scrolls 16", {20, 16, 2, 1}, scan::kPgDn, {36, 16, 2, 1}},
    {"PgDn from 31 reaches 47", {31, 16, 2, 1}, scan::kPgDn, {47, 16, 2, 1}},
    {"PgDn from 32 stops at 47", {32, 16, 2, 1}, scan::kPgDn, {47, 16, 2, 1}},
    {"another key", {20, 7, 2, 1}, scan::kIns, {20, 7, 2, 1}},
};

TEST_F(EditorRules, CursorMoves) {
  for (const Move& m : kMoves)
    EXPECT_EQ(Show(MoveEditCursor(m.from, m.scan)), Show(m.to)) << m.name;
}

TEST_F(EditorRules, AdvanceScrollsAtTheLastRowAndStaysOnLine63) {
  for (int i = 0; i < 16; ++i)
    AdvanceEditCursor();
  EXPECT_EQ(Show(CurrentEditCursor()), Show({0, 16, 1, 0}));
  AdvanceEditCursor();
  EXPECT_EQ(Show(CurrentEditCursor()), Show({1, 16, 1, 0}));
  SetEditCursor({47, 16, 4, 1});
  AdvanceEditCursor();
  EXPECT_EQ(Show(CurrentEditCursor()), Show({47, 16, 4, 1}));
  EXPECT_EQ(CursorLine(), 63);
}

TEST_F(EditorRules, NoteKeys) {
  const struct {
    char key;
    std::uint8_t octave;
    std::optional<NoteByte> note;
  } cases[] = {
      {'Z', 2, 25},
      {'Q', 2, 37},
      {'I', 2, 49},
      {'M', 2, 36},
      {'2', 2, 38},
      {'U', 6, 96},
      {'I', 6, 97},
      {'Z', 0, 1},
      {'O', 2, kNoteOff},
      {'.', 6, kNoteEmpty},
      {'A', 2, {}},
      {'1', 2, {}},
      {'z', 2, {}} /* upper-cased by the editor first */,
  };
  for (const auto& c : cases)
    EXPECT_EQ(NoteForKey(c.key, c.octave), c.note) << c.key << " octave " << int{c.octave};
}

TEST_F(EditorRules, EnterNoteWritesTheCellAndAdvancesOnlyForANote) {
  EditPattern = 3;
  SetEditCursor({10, 4, 6, 0});
  EnterNote('X');
  EXPECT_EQ(NoteAt(3, 14, 6), 27);
  EXPECT_EQ(CursorLine(), 15);
  EnterNote('A');
  EXPECT_EQ(CursorLine(), 15);
  EXPECT_EQ(NoteAt(3, 15, 6), 0);
}

TEST_F(EditorRules, CommandValuesAndTheirLimits) {
  const struct {
    char letter;
    int value;
    std::optional<CommandByte> command;
  } cases[] = {
      {'U', 0, {}},  {'U', 1, 1},   {'U', 15, 15},  {'U', 16, {}}, {'D', 0, {}},
      {'D', 1, 17},  {'D', 15, 31}, {'D', 16, {}},  {'I', 0, 32},  {'I', 31, 63},
      {'I', 32, {}}, {'V', 0, 64},  {'V', 63, 127}, {'V', 64, {}}, {'V', 99, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandForValue(CommandKeyIndex(c.letter), c.value), c.command)
        << c.letter << c.value;
  }
  EXPECT_EQ(CommandKeyIndex('.'), 0);
  EXPECT_EQ(CommandKeyIndex('O'), -1);
  EXPECT_EQ(CommandKeyIndex('B'), -1);
  EXPECT_EQ(CommandKeyIndex('H'), -1);
  EXPECT_EQ(CommandKeyIndex('\0'), -1);
}

// Keys after the letter, to the value taken (or nothing).
TEST_F(EditorRules, CommandDigitEntry) {
  using End = CommandDigits::End;
  const struct {
    std::vector<std::uint8_t> keys;
    End end;
    int value;
  } cases[] = {
      {{'6', '4'}, End::kAccepted, 64},
      {{'5', kKeyEnter}, End::kAccepted, 5},
      {{'0', kKeyEnter}, End::kAccepted, 0},
      {{'0', '0'}, End::kAccepted, 0},
      {{kKeyEnter}, End::kCancelled, 0},
      {{'3', kKeyEsc}, End::kCancelled, 3},
      {{kKeyEsc}, End::kCancelled, 0},
      {{'1', kKeyBackspace, '2', '3'}, End::kAccepted, 23},
      {{'1', kKeyBackspace, kKeyEnter}, End::kCancelled, 0},
      {{'X', 0, ' ', '4', 'Q', '2'}, End::kAccepted, 42},
  };
  for (const auto& c : cases) {
    CommandDigits d;
    std::size_t used = 0;
    for (std::uint8_t key : c.keys) {
      ASSERT_EQ(d.end, End::kNotYet) << "ended before key " << used;
      d = NextCommandDigits(d, key);
      ++used;
    }
    EXPECT_EQ(d.end, c.end) << "after " << used << " keys";
    if (c.end == End::kAccepted) {
      EXPECT_EQ(d.value, c.value);
    }
  }
}

// Every channel's column holds a different run of values.
void FillPattern(int p) {
  for (int l = 0; l < kLinesPerPattern; ++l) {
    for (int c = 1; c <= kChannelCount; ++c) {
      NoteAt(p, l, c) = static_cast<std::uint8_t>(1 + l + c);
      CommandAt(p, l, c) = static_cast<std::uint8_t>(100 + l - c);
    }
  }
}

TEST_F(EditorRules, InsAndDelMoveOneChannelOnly) {
  const struct {
    std::uint8_t scan;
    int line;
    // Where line l of the channel came from (-1: emptied).
    int (*source)(int line);
  } cases[] = {
      {scan::kIns, 10, [](int l) { return l < 10    ? l
                                          : l == 10 ? -1
                                                    : l - 1; }},
      {scan::kIns, 63, [](int l) { return l == 63 ? -1 : l; }},
      {scan::kIns, 0, [](int l) { return l == 0 ? -1 : l - 1; }},
      {scan::kDel, 10, [](int l) { return l < 10    ? l
                                          : l == 63 ? -1
                                                    : l + 1; }},
      {scan::kDel, 63, [](int l) { return l == 63 ? -1 : l; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scan == scan::kIns ? "Ins" : "Del") + " on line " +
                 std::to_string(c.line));
    FillPattern(2);
    EditPattern = 2;
    SetEditCursor({static_cast<std::uint8_t>(c.line > 16 ? c.line - 16 : 0),
                   static_cast<std::uint8_t>(c.line > 16 ? 16 : c.line), 4, 1});
    ApplyEditorScan(c.scan);
    for (int l = 0; l < kLinesPerPattern; ++l) {
      for (int ch = 1; ch <= kChannelCount; ++ch) {
        const int from = ch == 4 ? c.source(l) : l;
        const int note = from < 0 ? 0 : 1 + from + ch;
        const int command = from < 0 ? 0 : 100 + from - ch;
        ASSERT_EQ(NoteAt(2, l, ch), note) << "line " << l << " channel " << ch;
        ASSERT_EQ(CommandAt(2, l, ch), command) << "line " << l << " channel " << ch;
      }
    }
    EXPECT_EQ(CursorLine(), c.line);
    EXPECT_EQ(EditChannel, 4);
  }
}

TEST_F(EditorRules, PatternKeysAndTheSongLength) {
  const struct {
    std::uint8_t pattern, length;
    char key;
    std::uint8_t pattern_after, length_after;
  } cases[] = {
      {0, 0, '+', 0, 1},  // a new song: the first "+" only grows the song
      {0, 1, '+', 1, 2},  // the second moves on
      {63, 64, '+', 63, 64}, {62, 63, '+', 63, 64},
      {62, 64, '=', 63, 64}, {5, 5, '+', 5, 6},  // just past the end after leaving cut the song
      {7, 5, '+', 7, 5},                         // further past the end: nothing
      {7, 5, '-', 6, 5},     {0, 3, '-', 0, 3},
      {3, 200, '+', 4, 200},  // a length byte from a file
  };
  for (const auto& c : cases) {
    EditPattern = c.pattern;
    SongLength = c.length;
    ApplyEditorKey(static_cast<std::uint8_t>(c.key));
    EXPECT_EQ(std::pair(int{EditPattern}, int{SongLength}),
              std::pair(int{c.pattern_after}, int{c.length_after}))
        << c.key << " on pattern " << int{c.pattern} << " of " << int{c.length};
  }
}

TEST_F(EditorRules, OctaveAndSpeedKeysStopAtTheirLimits) {
  const struct {
    char key;
    std::uint8_t octave, speed;  // before
    std::uint8_t octave_after, speed_after;
  } cases[] = {
      {'[', 2, 8, 1, 8}, {'[', 0, 8, 0, 8}, {']', 5, 8, 6, 8},
      {']', 6, 8, 6, 8}, {'<', 2, 8, 2, 9}, {'<', 2, 99, 2, 99},
      {'>', 2, 8, 2, 7}, {'>', 2, 1, 2, 1}, {'A', 2, 8, 2, 8},
  };
  for (const auto& c : cases) {
    EditOctave = c.octave;
    SongSpeed = c.speed;
    ApplyEditorKey(static_cast<std::uint8_t>(c.key));
    EXPECT_EQ(std::pair(int{EditOctave}, int{SongSpeed}),
              std::pair(int{c.octave_after}, int{c.speed_after}))
        << c.key;
  }
}

TEST_F(EditorRules, SongLengthComesFromTheNotesOnly) {
  EXPECT_EQ(SongLengthFromNotes(), 0);
  CommandAt(9, 5, 2) = 70;  // commands alone do not count
  EXPECT_EQ(SongLengthFromNotes(), 0);
  NoteAt(4, 63, 9) = kNoteOff;
  EXPECT_EQ(SongLengthFromNotes(), 5);
  NoteAt(0, 0, 1) = 30;  // empty patterns before the last stay in the song
  EXPECT_EQ(SongLengthFromNotes(), 5);
  NoteAt(63, 0, 1) = 97;  // any nonzero byte is a note here
  EXPECT_EQ(SongLengthFromNotes(), 64);
}

}  // namespace
