// SPDX-License-Identifier: GPL-2.0-or-later
// The song's history on the voice screens of the running program: a bank
// voice chosen is one step that Ctrl-Z in the selector takes back (the list
// then shows that slot), the voice editor's value fields take the keys and
// its name field does not, and the name dialog is one step per opening.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "engine/song.h"
#include "engine/song_history.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

using qm_test::Peek;

// A note in the song, committed as the pattern editor commits it.
void NoteAsAnEdit() {
  Peek([] {
    NoteAt(0, 0, 1) = 25;
    CommitSongStep();
  });
}

std::uint8_t FirstNote() {
  return Peek([] { return NoteAt(0, 0, 1); });
}

class VoiceHistory : public voices_test::VoiceScreenTest {
 protected:
  // The slot number and name the selector shows on screen row `row`.
  std::string SlotShown(int row) { return host_.Text(13, row, 13); }
  // The screen row lit in the selector's list (the name column's cell).
  int LitRow() {
    for (int row = 6; row <= 19; ++row)
      if (host_.Attr(16, row) == 0x30) return row;
    return 0;
  }
  std::size_t Undos() {
    return Peek([] { return SongUndoCount(); });
  }
};

TEST_F(VoiceHistory, ABankVoiceChosenIsTakenBackInTheSelectorWhichShowsItsSlot) {
  StartProgram();
  Press({"F3"});
  for (int i = 0; i < 20; ++i)
    Press({"Down"});
  Press({"Enter", "Down", "Down", "Enter"});  // bank voice 3 into slot 20
  EXPECT_EQ(SlotShown(19), "20\xB3Voice 003 ");
  for (int i = 0; i < 20; ++i)
    Press({"Up"});
  EXPECT_EQ(LitRow(), 6);
  EXPECT_EQ(SlotShown(6), " 0\xB3Silence   ");

  Press({"Ctrl-Z"});
  EXPECT_EQ(Peek([] { return SongVoices[20] == Silence; }), true);
  EXPECT_EQ(LitRow(), 19) << "scrolled down to slot 20 on the last row";
  EXPECT_EQ(SlotShown(19), "20\xB3Silence   ");
  EXPECT_EQ(SlotShown(6), " 7\xB3Silence   ");
  Press({"Ctrl-Y"});
  EXPECT_EQ(Peek([] { return SongVoices[20] == BankVoices[3]; }), true);
  EXPECT_EQ(SlotShown(19), "20\xB3Voice 003 ");
  EXPECT_EQ(LitRow(), 19);
}

TEST_F(VoiceHistory, TheSelectorTakesBackAChangeMadeElsewhereAndStaysWhereItIs) {
  StartProgram();
  NoteAsAnEdit();
  Press({"F3", "Down", "Ctrl-Z"});
  EXPECT_EQ(FirstNote(), 0);
  EXPECT_EQ(LitRow(), 7);
  Press({"Ctrl-Y"});
  EXPECT_EQ(FirstNote(), 25);
}

TEST_F(VoiceHistory, TheVoiceEditorsValueFieldsTakeTheKeysItsNameFieldDoesNot) {
  StartProgram();
  NoteAsAnEdit();
  Press({"#F3", "Ctrl-Z"});  // in the name field: EditLine ignores it
  EXPECT_EQ(FirstNote(), 25);
  EXPECT_EQ(host_.Text(24, 4, 10), "Silence   ");
  Press({"Down", "PgUp", "Ctrl-Z"});  // the algorithm field
  EXPECT_EQ(FirstNote(), 0);
  EXPECT_EQ(host_.Text(24, 5, 20), "Additive synthesis  ") << "the work voice is not the song's";
  Press({"Ctrl-Y"});
  EXPECT_EQ(FirstNote(), 25);
  Press({"PgUp", "Down", "PgDn", "PgDn", "Esc"});
  EXPECT_EQ(Undos(), 1u) << "a visit that changes no song voice is no step";
}

TEST_F(VoiceHistory, TheNameDialogIsOneStepPerOpening) {
  StartProgram();
  Press({"F4"});
  for (int i = 0; i < 10; ++i)
    Press({"Backspace"});
  host_.Text("Tune");
  Press({"Enter"});
  for (int i = 0; i < 9; ++i)
    Press({"Backspace"});
  host_.Text("Me");
  Press({"Esc"});
  EXPECT_EQ(Peek([] { return std::pair(SongName.str(), SongComposer.str()); }),
            std::pair(std::string("Tune"), std::string("Me")));
  EXPECT_EQ(Undos(), 1u);
  Press({"F4", "Esc"});
  EXPECT_EQ(Undos(), 1u) << "an opening that changes nothing";
  Press({"Ctrl-Z"});  // in the menu
  EXPECT_EQ(Peek([] { return std::pair(SongName.str(), SongComposer.str()); }),
            std::pair(std::string("Quavermill"), std::string("Kestrelix")));
  // In the dialog's fields Ctrl-Y is EditLine's, which ignores it.
  Press({"F4", "Ctrl-Y", "Esc"});
  EXPECT_EQ(Peek([] { return std::tuple(SongName.str(), SongRedoCount()); }),
            std::tuple(std::string("Quavermill"), 1u));
}

}  // namespace
