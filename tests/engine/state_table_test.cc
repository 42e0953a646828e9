// SPDX-License-Identifier: GPL-2.0-or-later
// The table of the program's global state: every row's start value fills
// its global, the engine's reset sets every row, and whole states compare
// row by row.
#include "engine/state_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/engine_init.h"
#include "engine/player.h"
#include "engine/song.h"

namespace {

// Every byte of every row something no start value is.
void Scribble(std::span<const StateEntry> rows) {
  for (const StateEntry& row : rows) {
    for (std::uint8_t& b : row.bytes())
      b = 0xA5;
  }
}

TEST(StateTable, EveryRowHasANameAnOwnerAndAStartValueThatFillsItsGlobal) {
  InitEngineState();
  std::set<std::string_view> names;
  for (const StateEntry& row : EngineState()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
    EXPECT_TRUE(row.owner.starts_with("engine/")) << row.name << ": " << row.owner;
    ASSERT_FALSE(row.start.Bytes().empty()) << row.name;
    EXPECT_EQ(row.bytes().size() % row.start.Bytes().size(), 0u) << row.name;
  }
}

TEST(StateTable, InitEngineStatePutsEveryRowBackToItsStartValue) {
  InitEngineState();
  Scribble(EngineState());
  for (const StateEntry& row : EngineState())
    ASSERT_FALSE(AtStartValue(row)) << row.name;
  InitEngineState();
  for (const StateEntry& row : EngineState())
    EXPECT_TRUE(AtStartValue(row)) << row.name;
  // Spot checks of the element-by-element start values.
  EXPECT_EQ(ChannelOn[9], kChannelAudible);
  EXPECT_EQ(BankVoices[200], Silence);
  EXPECT_EQ(SongVoices[31], VoiceRecord{});
  EXPECT_EQ((*NotePlane)[kPatternPlaneBytes - 1], 0);
}

TEST(StateTable, TwoStatesDifferInTheRowsOfTheGlobalsThatChanged) {
  InitEngineState();
  const StateSnapshot before = TakeSnapshot(EngineState());
  EXPECT_TRUE(DifferingRows(EngineState(), before, TakeSnapshot(EngineState())).empty());
  PlayLine = 5;
  NoteAt(63, 63, 9) = 1;
  BankVoices[7].Reg(13) = 2;
  EXPECT_EQ(DifferingRows(EngineState(), before, TakeSnapshot(EngineState())),
            (std::vector<std::string_view>{"NotePlane", "BankVoices", "PlayLine"}));
}

}  // namespace
