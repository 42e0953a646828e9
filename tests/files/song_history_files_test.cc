// SPDX-License-Identifier: GPL-2.0-or-later
// The song files and the song's history, through the program's own dialogs
// on real files: a load or an import is one step that brings back the song
// before it, a load that changes nothing is none, and the song as last saved
// is compared with the song as it stands after undos.
#include <gtest/gtest.h>

#include <string>

#include "engine/song_history.h"
#include "files/saved_song.h"
#include "formats/qvm_writer.h"
#include "tests/files/song_files_fixture.h"

namespace {

using qm_test::Peek;
using Bytes = std::vector<std::uint8_t>;

class LoadHistory : public files_test::SongFilesTest {
 protected:
  // A note, a name and a speed that no step recorded (a speed key's).
  void MakeUnsavedWork() {
    Peek([] {
      NoteAt(0, 0, 1) = 25;
      SongName = "Mine";
      CommitSongStep();
      SongSpeed = 30;
    });
  }
  void WriteOther() {
    auto other = NewSongImage();
    other->NoteAt(1, 5, 9) = 127;
    other->length = 2;
    other->speed = 20;
    other->name = "Other";
    qm_test::WriteFile(dir_.path() / "other.qvm", SerializeSong(*other));
  }
  std::size_t Undos() {
    return Peek([] { return SongUndoCount(); });
  }
  bool NothingUnsaved() {
    return Peek([] { return !SongChangedSinceSaved(); });
  }
};

TEST_F(LoadHistory, ALoadIsOneStepThatBringsBackTheSongBefore) {
  WriteOther();
  StartProgram();
  MakeUnsavedWork();
  const auto before = Song();
  Load(1);
  EXPECT_EQ(Song()->name, "Other");
  EXPECT_EQ(Undos(), 2u);
  Press({"Ctrl-Z"});
  EXPECT_TRUE(*Song() == *before) << "the unsaved work, its speed too";
  EXPECT_EQ(Song()->speed, 30);
  EXPECT_FALSE(NothingUnsaved()) << "it differs from the file last loaded";
  Press({"Ctrl-Y"});
  EXPECT_EQ(Song()->name, "Other");
  EXPECT_EQ(Song()->speed, 20);
  EXPECT_EQ(Song()->NoteAt(0, 0, 1), 0);
  EXPECT_TRUE(NothingUnsaved());
}

TEST_F(LoadHistory, AnImportIsOneStep) {
  Bytes mus(16377, 0);
  mus[0] = 1;       // C-2 in channel 1 at line 0
  mus[16258] = 10;  // speed 12
  mus[16376] = 0;   // 16 rows
  qm_test::WriteFile(dir_.path() / "tune.mus", mus);
  StartProgram();
  MakeUnsavedWork();
  const auto before = Song();
  Press({"Down", "Down", "Enter", "Down", "Enter"});  // File, "Load .MUS song", tune.mus
  EXPECT_EQ(Song()->voices[0].name, "Voice0    ");
  EXPECT_EQ(Undos(), 2u);
  Press({"Ctrl-Z"});
  EXPECT_TRUE(*Song() == *before);
}

TEST_F(LoadHistory, ALoadThatChangesNothingIsNoStep) {
  qm_test::WriteFile(dir_.path() / "bad.qvm", Bytes{'Q', 'V', 'M', '1', '.', '1', 0});
  StartProgram();
  MakeUnsavedWork();
  Load(1);  // damaged: the box
  Press({"x"});
  EXPECT_TRUE(InTheMenu());
  EXPECT_EQ(Undos(), 1u);
  Press({"Ctrl-Z"});
  EXPECT_EQ(Song()->name, "Quavermill");
}

TEST_F(LoadHistory, ASongUndoneToWhatWasSavedHasNothingUnsaved) {
  StartProgram();
  EXPECT_TRUE(NothingUnsaved());
  MakeUnsavedWork();
  Save("mine");
  EXPECT_TRUE(NothingUnsaved());
  Peek([] {
    NoteAt(0, 1, 1) = 27;
    CommitSongStep();
  });
  EXPECT_FALSE(NothingUnsaved());
  Press({"Ctrl-Z"});
  EXPECT_TRUE(NothingUnsaved()) << "the bytes are those saved";
  Press({"Ctrl-Z"});
  EXPECT_FALSE(NothingUnsaved()) << "back past the save";
  Press({"Ctrl-Y"});
  EXPECT_TRUE(NothingUnsaved());
}

}  // namespace
