// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl-Z and Ctrl-Y in the main menu on the running program: they take back
// and do again the song's steps, whichever screen made them, and leave the
// menu as it was; a new change ends the redo chain; the speed keys are none.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/song.h"
#include "engine/song_history.h"
#include "tests/support/shell_fixture.h"

namespace {

using qm_test::Peek;

VoiceRecord Named(const char* name) {
  VoiceRecord v = Silence;
  v.name = name;
  return v;
}

class MenuHistory : public qm_test::ShellTest {
 protected:
  // As the screens record them, while the menu waits for a key.
  void ChooseVoice(int slot, const char* name) {
    Peek([&] { ReplaceSongVoice(slot, Named(name)); });
  }
  void TypeNote(int line, std::uint8_t note) {
    Peek([&] {
      NoteAt(0, line, 1) = note;
      CommitSongStep();
    });
  }
  std::string VoiceName(int slot) {
    return Peek([&] { return SongVoices[static_cast<std::size_t>(slot)].name.str(); });
  }
  std::uint8_t Note(int line) {
    return Peek([&] { return NoteAt(0, line, 1); });
  }
};

TEST_F(MenuHistory, TakesBackEachStepInTurnAndDoesThemAgain) {
  StartProgram();
  TypeNote(0, 25);
  ChooseVoice(4, "Bass");
  TypeNote(1, 27);
  Press({"Ctrl-Z"});
  EXPECT_EQ(std::tuple(Note(0), VoiceName(4), Note(1)), std::tuple(25, "Bass", 0));
  Press({"Ctrl-Z"});
  EXPECT_EQ(VoiceName(4), "Silence   ");
  Press({"Ctrl-Z", "Ctrl-Z"});  // the second finds nothing
  EXPECT_EQ(Note(0), 0);
  EXPECT_EQ(Peek([] { return std::tuple(SongUndoCount(), SongRedoCount()); }), std::tuple(0u, 3u));
  Press({"Ctrl-Y", "Ctrl-Y"});
  EXPECT_EQ(std::tuple(Note(0), VoiceName(4), Note(1)), std::tuple(25, "Bass", 0));
  Press({"Ctrl-Y", "Ctrl-Y"});
  EXPECT_EQ(Note(1), 27);
}

TEST_F(MenuHistory, ANewChangeEndsTheRedoChain) {
  StartProgram();
  TypeNote(0, 25);
  TypeNote(1, 27);
  Press({"Ctrl-Z", "Ctrl-Z"});
  ChooseVoice(0, "Lead");
  Press({"Ctrl-Y"});
  EXPECT_EQ(std::tuple(Note(0), Note(1), VoiceName(0)), std::tuple(0, 0, "Lead"));
  EXPECT_EQ(Peek([] { return SongRedoCount(); }), 0u);
  Press({"Ctrl-Z"});
  EXPECT_EQ(VoiceName(0), "Silence   ");
}

TEST_F(MenuHistory, TheMenuStaysAsItWasAndTheSpeedKeysAreNoStep) {
  StartProgram();
  TypeNote(0, 25);
  Press({"Right", "Down", ",", ",", "Ctrl-Z"});
  EXPECT_EQ(Note(0), 0);
  EXPECT_EQ(Peek([] { return SongSpeed; }), 10) << "the speed keys stay";
  // The Playing menu with its second item selected, drawn as after any key.
  EXPECT_EQ(host_.Text(12, 3, 20), " Play pattern    F6 ");
  EXPECT_EQ(host_.Attr(13, 3), 0x0F);
  EXPECT_EQ(host_.Attr(13, 2), 0x1F);
  Press({"Ctrl-Y"});
  EXPECT_EQ(std::tuple(Note(0), Peek([] { return SongSpeed; })), std::tuple(25, 10));
}

}  // namespace
