// SPDX-License-Identifier: GPL-2.0-or-later
// The song as last saved, against the song now: whether it has changed.
#include "files/saved_song.h"

#include <gtest/gtest.h>

#include "engine/cell_names.h"
#include "engine/engine_init.h"
#include "engine/song.h"
#include "formats/qvm_reader.h"

namespace {

class SavedSong : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineState();
    NewSong();
    RememberSavedSong();
  }
};

TEST_F(SavedSong, AnEditMakesTheSongDifferUntilItIsSavedAgain) {
  EXPECT_FALSE(SongChangedSinceSaved());
  NoteAt(0, 5, 3) = 49;
  EXPECT_TRUE(SongChangedSinceSaved());
  RememberSavedSong();
  EXPECT_FALSE(SongChangedSinceSaved());
  SongName = "Other";
  EXPECT_TRUE(SongChangedSinceSaved());
}

// The length is the one leaving the pattern editor gives, taken on the side:
// a song whose stored length is out of date is compared by its notes, and
// keeps its length.
TEST_F(SavedSong, TheLengthComesFromTheNotesAndTheSongKeepsItsOwn) {
  NoteAt(2, 0, 1) = 49;
  SongLength = 10;
  const std::vector<std::uint8_t> bytes = SongBytesAsEdited();
  EXPECT_EQ(SongLength, 10);
  EXPECT_EQ(ReadQvm(bytes)->length, 3);
  SongLength = 3;
  RememberSavedSong();
  SongLength = 10;  // only the stored length changed: nothing to rescue
  EXPECT_FALSE(SongChangedSinceSaved());
  CommandAt(5, 0, 1) = kFirstVoiceCommand;  // commands beyond the last note do not count
  EXPECT_FALSE(SongChangedSinceSaved());
}

}  // namespace
