// SPDX-License-Identifier: GPL-2.0-or-later
// The block commands as key sequences at given cursor positions, to the marks,
// the clipboard and the planes they leave.
#include "patterns/block.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "engine/engine_init.h"
#include "engine/song.h"
#include "patterns/edit_cursor.h"
#include "shell/start_values.h"

namespace {

namespace key = block_key;

struct Step {
  int pattern;
  int line;
  int channel;
  std::uint8_t scan;
};

struct Marks {
  int whole, channel, start, end;
  friend bool operator==(const Marks&, const Marks&) = default;
};

std::string Show(const Marks& m) {
  return "whole " + std::to_string(m.whole) + " channel " + std::to_string(m.channel) + " lines " +
         std::to_string(m.start) + ".." + std::to_string(m.end);
}

Marks CurrentMarks() {
  return {BlockWholePattern, BlockChannel, BlockStart, BlockEnd};
}

void PutCursor(int pattern, int line, int channel) {
  EditPattern = static_cast<std::uint8_t>(pattern);
  // Somewhere in the grid: the commands read only the cursor's line.
  const int top = line > 16 ? line - 16 : 0;
  SetEditCursor({static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(line - top),
                 static_cast<std::uint8_t>(channel), 0});
}

void RunSteps(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    PutCursor(s.pattern, s.line, s.channel);
    ApplyBlockKey(s.scan);
  }
}

// Every cell of every pattern different from its neighbours.
std::uint8_t NoteFor(int p, int l, int c) {
  return static_cast<std::uint8_t>(1 + (p * 7 + l + c * 3) % 96);
}
std::uint8_t CommandFor(int p, int l, int c) {
  return static_cast<std::uint8_t>(1 + (p * 5 + l * 2 + c) % 127);
}

struct Planes {
  PatternPlane notes, commands;
  std::uint8_t& Note(int p, int l, int c) { return notes[PatternCellOffset(p, l, c)]; }
  std::uint8_t& Command(int p, int l, int c) { return commands[PatternCellOffset(p, l, c)]; }
  // Cell (p, l, c) := what (from_p, from_l, from_c) held in `before`.
  void Take(const Planes& before, int p, int l, int c, int from_p, int from_l, int from_c) {
    Note(p, l, c) = before.notes[PatternCellOffset(from_p, from_l, from_c)];
    Command(p, l, c) = before.commands[PatternCellOffset(from_p, from_l, from_c)];
  }
  void Empty(int p, int l, int c) { Note(p, l, c) = Command(p, l, c) = 0; }
};

class BlockCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineState();
    NewSong();
    InitShellStartValues();
    ClipNotes.fill(0);
    ClipCommands.fill(0);
    for (int p = 0; p < kPatternCount; ++p) {
      for (int l = 0; l < kLinesPerPattern; ++l) {
        for (int c = 1; c <= kChannelCount; ++c) {
          NoteAt(p, l, c) = NoteFor(p, l, c);
          CommandAt(p, l, c) = CommandFor(p, l, c);
        }
      }
    }
    before_ = {*NotePlane, *CommandPlane};
  }

  // The first cell that differs, or "".
  std::string Differences(const Planes& expected) {
    for (int p = 0; p < kPatternCount; ++p) {
      for (int l = 0; l < kLinesPerPattern; ++l) {
        for (int c = 1; c <= kChannelCount; ++c) {
          const std::size_t at = PatternCellOffset(p, l, c);
          if ((*NotePlane)[at] != expected.notes[at] ||
              (*CommandPlane)[at] != expected.commands[at]) {
            return "pattern " + std::to_string(p) + " line " + std::to_string(l) + " channel " +
                   std::to_string(c) + ": " + std::to_string((*NotePlane)[at]) + "/" +
                   std::to_string((*CommandPlane)[at]) + ", expected " +
                   std::to_string(expected.notes[at]) + "/" + std::to_string(expected.commands[at]);
          }
        }
      }
    }
    return "";
  }

  Planes before_;
};

struct MarkCase {
  const char* name;
  std::vector<Step> steps;
  Marks marks;
};

const MarkCase kMarkCases[] = {
    {"Alt-B first at line 10", {{0, 10, 3, key::kMarkBegin}}, {0, 3, 10, 63}},
    {"Alt-E at line 20 with no begin", {{0, 20, 3, key::kMarkEnd}}, {0, 3, 0, 20}},
    {"Alt-E at 20, then Alt-B at 10",
     {{0, 20, 3, key::kMarkEnd}, {0, 10, 3, key::kMarkBegin}},
     {0, 3, 10, 20}},
    {"then Alt-B at 30",
     {{0, 20, 3, key::kMarkEnd}, {0, 10, 3, key::kMarkBegin}, {0, 30, 3, key::kMarkBegin}},
     {0, 3, 30, 63}},
    {"Alt-B at 30, then Alt-E at 10",
     {{0, 30, 3, key::kMarkBegin}, {0, 10, 3, key::kMarkEnd}},
     {0, 3, 0, 10}},
    {"Alt-U keeps the old end for the next begin",
     {{0, 20, 3, key::kMarkEnd}, {0, 20, 3, key::kUnmark}, {0, 5, 3, key::kMarkBegin}},
     {0, 3, 5, 20}},
    {"Alt-B in channel 2, Alt-E in channel 5",
     {{0, 10, 2, key::kMarkBegin}, {0, 30, 5, key::kMarkEnd}},
     {0, 5, 10, 30}},
    {"Alt-L marks the cursor's column", {{4, 33, 7, key::kMarkLine}}, {0, 7, 0, 63}},
    {"Alt-T keeps the channel and the end",
     {{0, 10, 2, key::kMarkBegin}, {0, 30, 2, key::kMarkEnd}, {0, 40, 6, key::kMarkPattern}},
     {1, 2, 255, 30}},
    {"Alt-T, then Alt-B above the end",
     {{0, 50, 2, key::kMarkEnd}, {0, 0, 2, key::kMarkPattern}, {0, 10, 4, key::kMarkBegin}},
     {0, 4, 10, 50}},
    {"Alt-T, then Alt-B below the end",
     {{0, 20, 2, key::kMarkEnd}, {0, 0, 2, key::kMarkPattern}, {0, 30, 4, key::kMarkBegin}},
     {0, 4, 30, 63}},
    {"Alt-U after Alt-T", {{0, 0, 2, key::kMarkPattern}, {0, 9, 8, key::kUnmark}}, {0, 0, 255, 63}},
    {"other keys change nothing",
     {{0, 10, 2, 0x3C}, {0, 10, 2, 0x48}, {0, 10, 2, 0x31}},
     {0, 0, 255, 63}},
};

TEST_F(BlockCommands, Marks) {
  for (const MarkCase& c : kMarkCases) {
    InitShellStartValues();
    RunSteps(c.steps);
    EXPECT_EQ(Show(CurrentMarks()), Show(c.marks)) << c.name;
    EXPECT_EQ(Differences(before_), "") << c.name;
  }
}

TEST_F(BlockCommands, IsCellMarked) {
  RunSteps({{0, 10, 3, key::kMarkBegin}, {0, 20, 3, key::kMarkEnd}});
  EXPECT_FALSE(IsCellMarked(9, 3));
  EXPECT_TRUE(IsCellMarked(10, 3));
  EXPECT_TRUE(IsCellMarked(20, 3));
  EXPECT_FALSE(IsCellMarked(21, 3));
  EXPECT_FALSE(IsCellMarked(15, 2));
  EXPECT_FALSE(IsCellMarked(15, 4));
  ApplyBlockKey(key::kMarkPattern);
  EXPECT_TRUE(IsCellMarked(0, 1));
  EXPECT_TRUE(IsCellMarked(63, 9));
  ApplyBlockKey(key::kUnmark);
  EXPECT_FALSE(IsCellMarked(15, 3));
}

struct EditCase {
  const char* name;
  std::vector<Step> steps;
  // Turns a copy of the planes before into the planes expected.
  std::function<void(Planes& expected, const Planes& before)> expect;
  int clip_length;
};

// A 10-line clipboard from lines 0..9 of channel 1, pattern 0.
const std::vector<Step> kCopyTenLines = {
    {0, 0, 1, key::kMarkBegin}, {0, 9, 1, key::kMarkEnd}, {0, 0, 1, key::kCopy}};

const EditCase kEditCases[] = {
    {"nothing happens right after start-up",
     {{0, 5, 1, key::kCopy},
      {0, 5, 1, key::kPaste},
      {0, 5, 1, key::kOverwrite},
      {0, 5, 1, key::kClear}},
     [](Planes&, const Planes&) {},
     0},
    {"Alt-L, Alt-C, Alt-P on line 0 of another channel and pattern",
     {{2, 30, 4, key::kMarkLine}, {2, 30, 4, key::kCopy}, {7, 0, 8, key::kPaste}},
     [](Planes& e, const Planes& b) {
       for (int l = 0; l < 64; ++l)
         e.Take(b, 7, l, 8, 2, l, 4);
     },
     64},
    {"a 10-line clipboard pasted at line 50",
     {kCopyTenLines[0], kCopyTenLines[1], kCopyTenLines[2], {3, 50, 6, key::kPaste}},
     [](Planes& e, const Planes& b) {
       for (int l = 60; l <= 63; ++l)
         e.Take(b, 3, l, 6, 3, l - 10, 6);
       for (int k = 0; k < 10; ++k)
         e.Take(b, 3, 50 + k, 6, 0, k, 1);
     },
     10},
    {"pasted at line 60",
     {kCopyTenLines[0], kCopyTenLines[1], kCopyTenLines[2], {3, 60, 6, key::kPaste}},
     [](Planes& e, const Planes& b) {
       for (int k = 0; k < 4; ++k)
         e.Take(b, 3, 60 + k, 6, 0, k, 1);
     },
     10},
    {"pasted at line 54: moves exactly as far as line 63",
     {kCopyTenLines[0], kCopyTenLines[1], kCopyTenLines[2], {3, 54, 6, key::kPaste}},
     [](Planes& e, const Planes& b) {
       for (int k = 0; k < 10; ++k)
         e.Take(b, 3, 54 + k, 6, 0, k, 1);
     },
     10},
    {"pasted at line 53: line 53 moves to 63",
     {kCopyTenLines[0], kCopyTenLines[1], kCopyTenLines[2], {3, 53, 6, key::kPaste}},
     [](Planes& e, const Planes& b) {
       e.Take(b, 3, 63, 6, 3, 53, 6);
       for (int k = 0; k < 10; ++k)
         e.Take(b, 3, 53 + k, 6, 0, k, 1);
     },
     10},
    {"overwritten at line 60",
     {kCopyTenLines[0], kCopyTenLines[1], kCopyTenLines[2], {3, 60, 6, key::kOverwrite}},
     [](Planes& e, const Planes& b) {
       for (int k = 0; k < 4; ++k)
         e.Take(b, 3, 60 + k, 6, 0, k, 1);
     },
     10},
    {"overwritten at line 20",
     {kCopyTenLines[0], kCopyTenLines[1], kCopyTenLines[2], {3, 20, 6, key::kOverwrite}},
     [](Planes& e, const Planes& b) {
       for (int k = 0; k < 10; ++k)
         e.Take(b, 3, 20 + k, 6, 0, k, 1);
     },
     10},
    {"a whole-pattern clipboard pasted and overwritten",
     {{5, 0, 1, key::kMarkPattern},
      {5, 0, 1, key::kCopy},
      {9, 40, 3, key::kPaste},
      {11, 7, 9, key::kOverwrite}},
     [](Planes& e, const Planes& b) {
       for (int l = 0; l < 64; ++l) {
         for (int c = 1; c <= 9; ++c) {
           e.Take(b, 9, l, c, 5, l, c);
           e.Take(b, 11, l, c, 5, l, c);
         }
       }
     },
     255},
    {"Alt-Z on a line block, the clipboard kept",
     {kCopyTenLines[0],
      kCopyTenLines[1],
      kCopyTenLines[2],
      {4, 12, 2, key::kMarkBegin},
      {4, 14, 2, key::kMarkEnd},
      {4, 0, 7, key::kClear},  // the block's channel, not the cursor's
      {6, 0, 1, key::kOverwrite}},
     [](Planes& e, const Planes& b) {
       for (int l = 12; l <= 14; ++l)
         e.Empty(4, l, 2);
       for (int k = 0; k < 10; ++k)
         e.Take(b, 6, k, 1, 0, k, 1);
     },
     10},
    {"Alt-Z on the whole pattern",
     {{8, 30, 5, key::kMarkPattern}, {8, 30, 5, key::kClear}},
     [](Planes& e, const Planes&) {
       for (int l = 0; l < 64; ++l) {
         for (int c = 1; c <= 9; ++c)
           e.Empty(8, l, c);
       }
     },
     0},
    {"copy and clear after Alt-U do nothing",
     {kCopyTenLines[0],
      kCopyTenLines[1],
      kCopyTenLines[2],
      {2, 0, 1, key::kUnmark},
      {2, 0, 1, key::kCopy},
      {2, 0, 1, key::kClear},
      {2, 30, 5, key::kOverwrite}},
     [](Planes& e, const Planes& b) {
       for (int k = 0; k < 10; ++k)
         e.Take(b, 2, 30 + k, 5, 0, k, 1);
     },
     10},
};

TEST_F(BlockCommands, CopyPasteOverwriteClear) {
  for (const EditCase& c : kEditCases) {
    SetUp();
    RunSteps(c.steps);
    Planes expected = before_;
    c.expect(expected, before_);
    EXPECT_EQ(Differences(expected), "") << c.name;
    EXPECT_EQ(ClipLength, c.clip_length) << c.name;
  }
}

TEST_F(BlockCommands, LeaveTheCursorThePatternAndTheSongLengthAlone) {
  SongLength = 3;
  RunSteps({{2, 10, 4, key::kMarkLine}, {2, 10, 4, key::kCopy}});
  const EditCursor cursor = CurrentEditCursor();
  for (std::uint8_t scan :
       {key::kPaste, key::kOverwrite, key::kClear, key::kMarkPattern, key::kCopy, key::kPaste}) {
    ApplyBlockKey(scan);
    EXPECT_EQ(CurrentEditCursor(), cursor);
    EXPECT_EQ(EditPattern, 2);
    EXPECT_EQ(SongLength, 3);
  }
}

}  // namespace
