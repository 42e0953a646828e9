// SPDX-License-Identifier: GPL-2.0-or-later
// The song's history over the song's globals: what a commit records, what
// undo and redo put back and where they say the song changed, the speed
// kept out of edits, whole songs, a song voice replaced, and the length that
// leaving the editor folds into the last edit.
#include "engine/song_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

class SongHistoryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartSongHistory();
  }
};

VoiceRecord Voice(const char* name, std::uint8_t fill) {
  VoiceRecord v;
  v.name = name;
  v.registers.fill(fill);
  return v;
}

TEST_F(SongHistoryTest, ACommittedEditIsOneStepThatUndoAndRedoTakeAndGive) {
  NoteAt(3, 10, 4) = 49;
  CommandAt(3, 10, 4) = 70;
  CommitSongStep();
  EXPECT_EQ(SongUndoCount(), 1u);
  EXPECT_TRUE(SongMatchesHistory());

  const std::optional<SongChange> undone = UndoSongStep();
  ASSERT_TRUE(undone && undone->cell);
  EXPECT_EQ(NoteAt(3, 10, 4), 0);
  EXPECT_EQ(CommandAt(3, 10, 4), 0);
  EXPECT_EQ(undone->cell->pattern, 3);
  EXPECT_EQ(undone->cell->line, 10);
  EXPECT_EQ(undone->cell->channel, 4);
  EXPECT_TRUE(undone->cell->note);
  EXPECT_FALSE(undone->voice);
  EXPECT_EQ(SongRedoCount(), 1u);

  ASSERT_TRUE(RedoSongStep());
  EXPECT_EQ(NoteAt(3, 10, 4), 49);
  EXPECT_EQ(CommandAt(3, 10, 4), 70);
  EXPECT_FALSE(RedoSongStep()) << "nothing left to do again";
  EXPECT_TRUE(SongMatchesHistory());
}

TEST_F(SongHistoryTest, NothingChangedIsNoStepAndUndoThenChangesNothing) {
  CommitSongStep();
  NoteAt(0, 0, 1) = 0;  // what it held
  CommitSongStep();
  EXPECT_EQ(SongUndoCount(), 0u);
  EXPECT_FALSE(UndoSongStep());
  EXPECT_FALSE(RedoSongStep());
}

struct PlaceCase {
  std::string name;
  std::vector<std::pair<int, int>> notes, commands;  // (pattern, line) in channel 5
  std::vector<int> voices;
  std::optional<SongChange::Cell> cell;
  std::optional<int> voice;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class SongChangePlaces : public SongHistoryTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(SongChangePlaces, NameTheFirstCellAndVoiceTheStepChanged) {
  const PlaceCase& c = GetParam();
  for (const auto& [p, l] : c.notes)
    NoteAt(p, l, 5) = 25;
  for (const auto& [p, l] : c.commands)
    CommandAt(p, l, 5) = 33;
  for (int v : c.voices)
    SongVoices[static_cast<std::size_t>(v)] = Voice("Changed", 7);
  CommitSongStep();
  const std::optional<SongChange> change = UndoSongStep();
  ASSERT_TRUE(change);
  ASSERT_EQ(change->cell.has_value(), c.cell.has_value());
  if (c.cell) {
    EXPECT_EQ(change->cell->pattern, c.cell->pattern);
    EXPECT_EQ(change->cell->line, c.cell->line);
    EXPECT_EQ(change->cell->channel, c.cell->channel);
    EXPECT_EQ(change->cell->note, c.cell->note);
  }
  EXPECT_EQ(change->voice, c.voice);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SongChangePlaces,
    testing::Values(
        PlaceCase{"ANote", {{2, 40}}, {}, {}, SongChange::Cell{2, 40, 5, true}, std::nullopt},
        PlaceCase{
            "ACommandOnly", {}, {{2, 40}}, {}, SongChange::Cell{2, 40, 5, false}, std::nullopt},
        PlaceCase{"NoteAndCommandOfOneCell",
                  {{2, 40}},
                  {{2, 40}},
                  {},
                  SongChange::Cell{2, 40, 5, true},
                  std::nullopt},
        PlaceCase{"ACommandBeforeTheNotes",
                  {{2, 40}, {7, 0}},
                  {{2, 3}},
                  {},
                  SongChange::Cell{2, 3, 5, false},
                  std::nullopt},
        PlaceCase{"APatternEarlierInThePlane",
                  {{9, 0}, {1, 63}},
                  {},
                  {},
                  SongChange::Cell{1, 63, 5, true},
                  std::nullopt},
        PlaceCase{"AVoice", {}, {}, {20, 6}, std::nullopt, 6},
        PlaceCase{"CellsAndAVoice", {{0, 1}}, {}, {31}, SongChange::Cell{0, 1, 5, true}, 31}),
    [](const testing::TestParamInfo<PlaceCase>& c) { return c.param.name; });

TEST_F(SongHistoryTest, TheSpeedKeysAreNoSongChange) {
  SongSpeed = 3;
  CommitSongStep();
  EXPECT_EQ(SongUndoCount(), 0u);
  NoteAt(0, 0, 1) = 30;
  SongSpeed = 4;
  CommitSongStep();
  ASSERT_TRUE(UndoSongStep());
  EXPECT_EQ(NoteAt(0, 0, 1), 0);
  EXPECT_EQ(SongSpeed, 4);
}

TEST_F(SongHistoryTest, AWholeSongIsOneStepThatBringsBackTheSongBefore) {
  NoteAt(0, 0, 1) = 13;
  SongName = "Before";
  CommitSongStep();
  SongSpeed = 5;  // a speed key since
  const std::vector<std::uint8_t> name_before(reinterpret_cast<std::uint8_t*>(&SongName),
                                              reinterpret_cast<std::uint8_t*>(&SongName) + 41);
  RecordWholeSongStep([] {
    NewSong();
    SongSpeed = 12;
    NoteAt(40, 2, 9) = 127;
    SongVoices[3] = Voice("Loaded", 1);
    SongLength = 41;
    SongComposer = "Someone";
  });
  EXPECT_EQ(SongUndoCount(), 2u);

  ASSERT_TRUE(UndoSongStep());
  EXPECT_EQ(NoteAt(0, 0, 1), 13);
  EXPECT_EQ(NoteAt(40, 2, 9), 0);
  EXPECT_EQ(SongVoices[3], Silence);
  EXPECT_EQ(SongLength, 0);
  EXPECT_EQ(SongSpeed, 5);
  EXPECT_EQ(std::memcmp(&SongName, name_before.data(), 41), 0) << "every byte of the text";
  EXPECT_EQ(SongComposer, "Kestrelix");

  ASSERT_TRUE(RedoSongStep());
  EXPECT_EQ(NoteAt(0, 0, 1), 0);
  EXPECT_EQ(NoteAt(40, 2, 9), 127);
  EXPECT_EQ(SongSpeed, 12);
  EXPECT_EQ(SongName, "Quavermill");
  EXPECT_EQ(SongComposer, "Someone");
}

TEST_F(SongHistoryTest, ASongVoiceReplacedIsOneStep) {
  const VoiceRecord bank = Voice("Bank 17", 0x17);
  ReplaceSongVoice(7, bank);
  EXPECT_EQ(SongVoices[7], bank);
  ReplaceSongVoice(7, bank);  // the same voice again changes nothing
  EXPECT_EQ(SongUndoCount(), 1u);
  const std::optional<SongChange> change = UndoSongStep();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->voice, 7);
  EXPECT_FALSE(change->cell);
  EXPECT_EQ(SongVoices[7], Silence);
}

TEST_F(SongHistoryTest, TheLengthFromTheNotesJoinsTheLastEdit) {
  NoteAt(5, 0, 1) = 25;
  CommitSongStep();
  SongLength = SongLengthFromNotes();  // leaving the editor
  AmendLastSongStep();
  EXPECT_EQ(SongLength, 6);
  EXPECT_EQ(SongUndoCount(), 1u);
  ASSERT_TRUE(UndoSongStep());
  EXPECT_EQ(NoteAt(5, 0, 1), 0);
  EXPECT_EQ(SongLength, 0);
}

TEST_F(SongHistoryTest, APatternAddedAndLeftEmptyIsNoStep) {
  ++SongLength;  // "+" on the empty song
  CommitSongStep();
  EXPECT_EQ(SongUndoCount(), 1u);
  SongLength = SongLengthFromNotes();
  AmendLastSongStep();
  EXPECT_EQ(SongUndoCount(), 0u);
  EXPECT_FALSE(UndoSongStep());
}

TEST_F(SongHistoryTest, AChangeNotYetCommittedIsTheOneUndoTakesBack) {
  NoteAt(0, 0, 1) = 1;
  CommitSongStep();
  NoteAt(0, 1, 1) = 2;
  ASSERT_TRUE(UndoSongStep());
  EXPECT_EQ(NoteAt(0, 1, 1), 0);
  EXPECT_EQ(NoteAt(0, 0, 1), 1);
  EXPECT_EQ(SongRedoCount(), 1u);
}

TEST_F(SongHistoryTest, StartingAgainForgetsEveryStep) {
  NoteAt(0, 0, 1) = 1;
  CommitSongStep();
  StartSongHistory();
  EXPECT_EQ(SongUndoCount() + SongRedoCount(), 0u);
  EXPECT_EQ(SongHistoryBytes(), 0u);
  EXPECT_FALSE(UndoSongStep());
  EXPECT_EQ(NoteAt(0, 0, 1), 1);
}

TEST_F(SongHistoryTest, UndoIsSilent) {
  SongVoices[0] = Voice("Played", 3);
  NoteAt(0, 0, 1) = 49;
  CommitSongStep();
  pc::ClearPortLog();
  UndoSongStep();
  RedoSongStep();
  EXPECT_TRUE(pc::PortLog().empty());
}

TEST_F(SongHistoryTest, ATypedNoteCostsBytesNotPatterns) {
  for (int i = 0; i < 1000; ++i) {
    NoteAt(i / 64 % 64, i % 64, 1 + i % 9) = static_cast<std::uint8_t>(1 + i % 96);
    CommitSongStep();
  }
  EXPECT_EQ(SongUndoCount(), 1000u);
  EXPECT_LT(SongHistoryBytes(), 1000u * 100) << "under 100 bytes a note";
}

}  // namespace
