// SPDX-License-Identifier: GPL-2.0-or-later
// The song as last saved, against the song now: what the rescue compares.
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
  EXPECT_EQ(SongBytesAsEdited(), SavedSongBytes());
  NoteAt(0, 5, 3) = 49;
  EXPECT_NE(SongBytesAsEdited(), SavedSongBytes());
  RememberSavedSong();
  EXPECT_EQ(SongBytesAsEdited(), SavedSongBytes());
  SongName = "Other";
  EXPECT_NE(SongBytesAsEdited(), SavedSongBytes());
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
  EXPECT_EQ(SongBytesAsEdited(), SavedSongBytes());
  CommandAt(5, 0, 1) = kFirstVoiceCommand;  // commands beyond the last note do not count
  EXPECT_EQ(SongBytesAsEdited(), SavedSongBytes());
}

}  // namespace
