// SPDX-License-Identifier: GPL-2.0-or-later
// The voice editor on a song voice (Alt-E in the instrument selector) and
// the audition key in both ways of opening the editor, on the running
// program: the title and the starting bytes, the voice stored back as one
// step however the editor is left, and the audition's register writes: the
// voice and a key-on on channel 1, a re-key for every change, the release,
// and the channel put back on leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/song_history.h"
#include "files/song_dialogs.h"
#include "formats/qvm_reader.h"
#include "formats/song_image.h"
#include "shell/dispatch.h"
#include "tests/support/temp_dir.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

using qm_test::Peek;
using voices_test::RegisterWrite;
using WriteList = std::vector<RegisterWrite>;

constexpr int kAttackRateRow = 15;  // field 11's screen row

// A song voice with something in every byte: AR 5 / DR 2 on the modulator.
VoiceRecord Lead() {
  VoiceRecord v = Silence;
  v.name = "Lead      ";
  const std::uint8_t regs[13] = {0x21, 0x31, 0x4F, 0x05, 0x52, 0xF2, 0x53,
                                 0x74, 0x00, 0x00, 0x0E, 0x01, 0x02};
  for (int k = 1; k <= 13; ++k)
    v.Reg(k) = regs[k - 1];
  return v;
}

// The voice loaded into channel 1 in register map order, with B0h as given.
WriteList Load(VoiceRecord v, std::uint8_t b0 = 0) {
  v.Reg(kKeyBlockReg) = b0;
  WriteList w;
  for (int k = 1; k <= 13; ++k)
    w.push_back({OplRegisterMap(1, k), v.Reg(k)});
  return w;
}

// Note n struck on channel 1, releasing a channel whose B0h was `previous`.
WriteList Strike(int n, std::uint8_t previous) {
  const NoteFrequency f = NoteFrequencies[static_cast<std::size_t>(n)];
  return {{0xB0, previous}, {0xA0, f.a0}, {0xB0, static_cast<std::uint8_t>(f.b0 | 0x20)}};
}

WriteList SilenceAll() {
  WriteList w;
  for (int c = 1; c <= 9; ++c)
    for (int k = 1; k <= 13; ++k)
      w.push_back({OplRegisterMap(c, k), Silence.Reg(k)});
  return w;
}

WriteList Then(WriteList a, const WriteList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr int kC4 = 49;
const std::uint8_t kC4B0 = NoteFrequencies[kC4].b0;

class SongVoiceEditor : public voices_test::VoiceScreenTest {
 protected:
  void SetUp() override {
    VoiceScreenTest::SetUp();
    ScreenEntries screens = Screens();
    screens.SaveSongDialog = SaveSongDialog;
    SetScreenEntries(screens);
  }
  // The selector on slot `slot` (first page), the editor opened on it.
  void EditSlot(int slot, const VoiceRecord& voice) {
    StartProgram();
    host_.EnablePortLog(true);
    // A step of its own, as a screen would commit it.
    Peek([&] {
      SongVoices[static_cast<std::size_t>(slot)] = voice;
      CommitSongStep();
    });
    Press({"F3"});
    for (int i = 0; i < slot; ++i)
      Press({"Down"});
    Press({"Alt-E"});
  }
  std::string Title() { return host_.Text(28, 3, 24); }
  std::string Value(int row, int op) { return host_.Text(op == 1 ? 32 : 62, row, 2); }
  VoiceRecord SongVoice(int slot) {
    return Peek([slot] { return SongVoices[static_cast<std::size_t>(slot)]; });
  }
  std::size_t Undos() {
    return Peek([] { return SongUndoCount(); });
  }
  // Field 11 (Attack Rate) from the name field.
  void ToAttackRate() {
    for (int i = 0; i < 10; ++i)
      Press({"Down"});
  }
  WriteList Keys(std::initializer_list<std::string_view> keys) {
    host_.ClearPortLog();
    Press(keys);
    return Writes();
  }
  VoiceRecord Channel1() {
    return Peek([] { return ChannelVoices[1]; });
  }

  qm_test::ScopedCwd cwd_{dir_.path()};
};

TEST_F(SongVoiceEditor, OpensOnTheSongVoiceWithItsNumberInTheTitle) {
  EditSlot(7, Lead());
  EXPECT_EQ(Title(), "[Instrument number: 007]");
  EXPECT_EQ(host_.Text(24, 4, 10), "Lead      ");
  EXPECT_EQ(host_.Text(24, 5, 30), "Frequency modulation synthesis");
  EXPECT_EQ(host_.Text(24, 6, 1), "7");  // C0h 0Eh: feedback 7
  EXPECT_EQ(Value(kAttackRateRow, 1), "5 ");
  EXPECT_EQ(Value(kAttackRateRow, 2), "15");
  EXPECT_EQ(host_.Text(32, 19, 4), "\xD2\xD4\xD6\xD6") << "modulator wave 1";
  EXPECT_EQ(host_.Text(62, 19, 4), "\xD2\xD4\xD2\xD4") << "carrier wave 2";
}

TEST_F(SongVoiceEditor, EscStoresTheEditedVoiceAsOneStepThatTheSelectorAndTheSavedFileShow) {
  EditSlot(7, Lead());
  const std::size_t undos = Undos();
  ToAttackRate();
  Press({"PgUp", "PgUp"});
  EXPECT_EQ(Value(kAttackRateRow, 1), "7 ");
  Press({"Esc"});
  ASSERT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
  // Slot 7's fifth byte, modulator 60h: 52h became 72h.
  EXPECT_EQ(host_.Text(31, 13, 15), "21 31 4F 05 72 ");
  VoiceRecord edited = Lead();
  edited.Reg(5) = 0x72;
  EXPECT_EQ(SongVoice(7), edited);
  EXPECT_EQ(Undos(), undos + 1) << "the visit is one step";

  Press({"Esc", "F10"});
  host_.Text("voiced");
  Press({"Enter"});
  const std::vector<std::uint8_t> file = qm_test::ReadFile(dir_.path() / "voiced.QVM");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(ReadQvm(file)->voices[7], edited);

  Press({"F3", "Ctrl-Z"});
  EXPECT_EQ(SongVoice(7), Lead());
}

TEST_F(SongVoiceEditor, AVisitThatChangesNothingIsNoStep) {
  EditSlot(3, Lead());
  const std::size_t undos = Undos();
  ToAttackRate();
  Press({"Esc"});
  EXPECT_EQ(SongVoice(3), Lead());
  EXPECT_EQ(Undos(), undos);
}

TEST_F(SongVoiceEditor, AHotKeyThatLeavesStoresTheVoiceToo) {
  EditSlot(2, Lead());
  Press({"Up"});  // to Wave form
  Press({"PgDn"});
  Press({"F2"});  // the pattern editor: the editor and the selector leave
  EXPECT_EQ(qm_test::ScreenLog().back(), kPatternEditorScreen);
  EXPECT_EQ(SongVoice(2).Reg(12), 0x00) << "modulator wave 1 stepped down to 0";
}

TEST_F(SongVoiceEditor, CtrlZInTheEditorTakesBackTheVisitSoFarAndTheWorkVoiceFollows) {
  EditSlot(7, Lead());
  const std::size_t undos = Undos();
  ToAttackRate();
  Press({"PgUp", "PgUp"});
  ASSERT_EQ(Value(kAttackRateRow, 1), "7 ");
  Press({"Ctrl-Z"});
  EXPECT_EQ(Value(kAttackRateRow, 1), "5 ") << "the field shows the voice as it was";
  EXPECT_EQ(SongVoice(7), Lead());
  Press({"Ctrl-Y"});
  EXPECT_EQ(Value(kAttackRateRow, 1), "7 ");
  Press({"Ctrl-Z", "Esc"});
  // Leaving stores the work voice, which is the undone one: nothing to store.
  EXPECT_EQ(SongVoice(7), Lead());
  EXPECT_EQ(Undos(), undos) << "the visit was taken back, and no new step made";
}

TEST_F(SongVoiceEditor, F3InTheEditorGoesBackToTheSelectorAndShiftF3StaysInTheEditor) {
  EditSlot(1, Lead());
  Press({"Down", "#F3"});
  EXPECT_EQ(Title(), "[Instrument number: 001]");
  Press({"F3"});
  EXPECT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
  EXPECT_EQ(host_.Attr(16, 7), 0x30) << "slot 1 still highlighted";
}

TEST_F(SongVoiceEditor, ShiftF3StillOpensTheScratchVoiceAndStoresNothing) {
  StartProgram();
  Peek([] {
    SongVoices[0] = Lead();
    CommitSongStep();
  });
  Press({"#F3"});
  EXPECT_EQ(Title(), "[Instrument number: 000]");
  EXPECT_EQ(host_.Text(24, 4, 10), "Silence   ");
  Press({"Down", "PgUp", "Esc"});
  EXPECT_EQ(SongVoice(0), Lead());
  EXPECT_EQ(Undos(), 1u) << "only the voice put there";
}

// The audition, in the scratch editor and on a song voice.
class Audition : public SongVoiceEditor {};

TEST_F(Audition, SpaceStopsTheSongLoadsTheVoiceIntoChannel1AndKeysOnC4) {
  EditSlot(4, Lead());
  Press({"Down"});  // a value field
  EXPECT_EQ(Keys({"Space"}), Then(Then(SilenceAll(), Load(Lead())), Strike(kC4, 0)));
  EXPECT_EQ(Channel1().Reg(kFrequencyLowReg), NoteFrequencies[kC4].a0);
  EXPECT_EQ(Channel1().Reg(kKeyBlockReg), kC4B0) << "kept without key-on";
  EXPECT_EQ(Keys({"Space"}), (WriteList{{0xB0, kC4B0}})) << "released";
  EXPECT_EQ(Keys({"Space"}), Then(Load(Lead()), Strike(kC4, kC4B0)))
      << "again: the song is stopped already";
}

TEST_F(Audition, EveryChangeOfAFieldIsHeardAtOnceAndMovesAreNot) {
  EditSlot(4, Lead());
  ToAttackRate();
  Keys({"Space"});
  VoiceRecord v = Lead();
  for (const std::uint8_t ar : {0x62, 0x72, 0x82}) {
    v.Reg(5) = ar;
    EXPECT_EQ(Keys({"PgUp"}), Then(Load(v), Strike(kC4, kC4B0))) << int(ar);
  }
  EXPECT_EQ(Keys({"Down", "Right", "Tab", "Up"}), WriteList{});
  // Name edits are no sound.
  EXPECT_EQ(Keys({"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}), WriteList{});
  host_.ClearPortLog();
  host_.Text("x");
  host_.WaitForKeyWait();
  EXPECT_EQ(Writes(), WriteList{});
}

TEST_F(Audition, ToneKeysChangeTheNoteWhileItSounds) {
  StartProgram();
  host_.EnablePortLog(true);
  Press({"#F3", "Down"});
  EXPECT_EQ(Keys({"q"}), WriteList{}) << "not sounding: a tone key does nothing";
  Keys({"Space"});
  const int c3 = 12 * 2 + 13;  // Q at the start-up octave 2
  EXPECT_EQ(Keys({"q"}), Then(Load(Silence), Strike(c3, kC4B0)));
  const std::uint8_t c3_b0 = NoteFrequencies[c3].b0;
  EXPECT_EQ(Keys({"Space"}), (WriteList{{0xB0, c3_b0}}));
  EXPECT_EQ(Keys({"Space"}), Then(Load(Silence), Strike(c3, c3_b0))) << "the last tone key's";
  Peek([] { EditOctave = 6; });
  EXPECT_EQ(Keys({"i"}), WriteList{}) << "I at octave 6 is past B-7";
}

TEST_F(Audition, LeavingPutsChannel1BackAsTheTestingModeLeavesItsChannels) {
  VoiceRecord keyed = Lead();
  keyed.Reg(kKeyBlockReg) = 0x31;  // a song file may hold a key-on here
  EditSlot(6, keyed);
  Press({"Down"});
  EXPECT_EQ(Keys({"Space"}), Then(Then(SilenceAll(), Load(keyed, 0x11)), Strike(kC4, 0)))
      << "loaded without its key-on";
  EXPECT_EQ(Keys({"Esc"}), Load(keyed, 0x11));
  EXPECT_EQ(Channel1().Reg(kKeyBlockReg), kC4B0);
  EXPECT_EQ(SongVoice(6), keyed) << "the song voice's bytes as they were";
}

TEST_F(Audition, AnEditorThatNeverAuditionedWritesNothing) {
  EditSlot(6, Lead());
  EXPECT_EQ(Keys({"Down", "PgUp", "PgDn", "Esc"}), WriteList{});
}

TEST_F(Audition, TheSongPlayingStopsAndAPlaybackKeyHandsTheChannelsBack) {
  StartProgram();
  host_.EnablePortLog(true);
  Press({"F6"});  // the empty pattern 0, looped
  ASSERT_EQ(Peek([] { return Playing; }), 1);
  Press({"#F3", "Down"});
  EXPECT_EQ(Keys({"Space"}), Then(Then(SilenceAll(), Load(Silence)), Strike(kC4, 0)));
  EXPECT_EQ(Peek([] { return Playing; }), 0);
  // F6 in the editor: the player has the channels, the audition is over.
  EXPECT_EQ(Keys({"F6"}), SilenceAll());
  EXPECT_EQ(Keys({"PgUp", "Space"}).size(), 117u + 13 + 3) << "a new start stops it again";
  EXPECT_EQ(Keys({"F8"}), SilenceAll());
  EXPECT_EQ(Keys({"PgUp", "Esc"}), WriteList{}) << "nothing sounds, nothing to put back";
}

TEST_F(Audition, SpaceInTheNameFieldIsABlankOfTheName) {
  StartProgram();
  host_.EnablePortLog(true);
  Press({"#F3"});
  EXPECT_EQ(Keys({"Home", "Space"}), WriteList{});
  EXPECT_EQ(host_.Text(24, 4, 10), " Silence  ");
}

}  // namespace
