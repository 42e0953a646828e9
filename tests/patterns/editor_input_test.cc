// SPDX-License-Identifier: GPL-2.0-or-later
// The pattern editor fed by a MIDI keyboard and by hosts that report key
// releases: notes entered as typed tone keys, chords across the channels,
// one undo step each; the notes heard as typed (Ctrl-E, --echo-notes).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/song_history.h"
#include "patterns/chord_entry.h"
#include "patterns/entry_keys.h"
#include "patterns/note_echo.h"
#include "platform/keyboard.h"
#include "shell/start_values.h"
#include "tests/patterns/pattern_screens.h"
#include "tests/support/register_writes.h"

namespace {

using qm_test::Peek;
using qm_test::RegisterWrite;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const Clock::time_point kT0 = Clock::now();

pc::MidiNote Midi(bool on, std::uint8_t note, int at_ms = 0, std::uint8_t channel = 0) {
  return {on, channel, note, static_cast<std::uint8_t>(on ? 90 : 0), kT0 + milliseconds(at_ms)};
}

class EditorInput : public qm_test::PatternScreens {
 protected:
  void TearDown() override {
    EchoNotesOn = false;
    PatternScreens::TearDown();
  }
  void OpenEditor() {
    StartProgram();
    Press({"F2"});
  }
  void Send(std::initializer_list<pc::MidiNote> notes) {
    for (const pc::MidiNote& n : notes)
      pc::PushMidiNote(n);
    ASSERT_TRUE(host_.WaitForKeyWait());
  }
  std::string Cell(int line, int c) {
    return Utf8(7 * c - 2, 5 + line - Peek([] { return EditTopLine; }), 3);
  }
  std::tuple<int, int, int> Cursor() {
    return Peek([] {
      return std::tuple<int, int, int>(EditTopLine + EditCursorRow, EditChannel, EditColumn);
    });
  }
  std::vector<RegisterWrite> Writes() { return qm_test::RegisterWritesAt(0x388, host_.PortLog()); }
};

TEST_F(EditorInput, AMidiNoteIsEnteredAsItsToneKeyWouldBe) {
  OpenEditor();
  Send({Midi(true, 60), Midi(false, 60)});
  EXPECT_EQ(Cell(0, 1), "C-4");
  EXPECT_EQ(Cursor(), std::tuple(1, 1, 0));
  // The same as the tone key I at octave 2, also on the screen and in undo.
  Press({"I"});
  EXPECT_EQ(Cell(1, 1), "C-4");
  EXPECT_EQ(Peek([] { return NoteAt(0, 0, 1) * 1000 + NoteAt(0, 1, 1); }), 49 * 1000 + 49);
  Send(
      {Midi(true, 12, 1000), Midi(false, 12, 1001), Midi(true, 107, 2000), Midi(false, 107, 2001)});
  EXPECT_EQ(Cell(2, 1), "C-0");
  EXPECT_EQ(Cell(3, 1), "B-7");
  Send({Midi(true, 11, 3000), Midi(true, 108, 4000), Midi(false, 11), Midi(false, 108)});
  EXPECT_EQ(Cursor(), std::tuple(4, 1, 0)) << "notes outside C-0..B-7 do nothing";
  Press({"Ctrl-Z"});
  EXPECT_EQ(Cell(3, 1), "...");
  EXPECT_EQ(Cell(2, 1), "C-0");
  // In the command column MIDI enters nothing.
  Press({"Right"});
  Send({Midi(true, 64, 5000), Midi(false, 64, 5001)});
  EXPECT_EQ(Cursor(), std::tuple(3, 1, 1));
  EXPECT_EQ(Peek([] { return NoteAt(0, 3, 1) + CommandAt(0, 3, 1); }), 0);
}

TEST_F(EditorInput, AChordGoesIntoSuccessiveChannelsAndTheCursorAdvancesOnce) {
  OpenEditor();
  Peek([] {
    EditChannel = 3;
    return 0;
  });
  Press({"Down"});
  // Three keys down within the window, in the order they came.
  Send({Midi(true, 64, 0), Midi(true, 60, 10), Midi(true, 67, 30)});
  EXPECT_EQ(Cell(1, 3) + Cell(1, 4) + Cell(1, 5), "E-4C-4G-4");
  EXPECT_EQ(Cursor(), std::tuple(2, 3, 0));
  Send({Midi(false, 64, 200), Midi(false, 60, 200), Midi(false, 67, 210)});
  // The next chord starts at the new cursor; past channel 9 notes drop.
  Peek([] {
    EditChannel = 8;
    return 0;
  });
  Press({"Left", "Right", "Right", "Left"});  // a redraw with the cursor in channel 8
  Send({Midi(true, 48, 1000), Midi(true, 52, 1001), Midi(true, 55, 1002), Midi(true, 59, 1003)});
  EXPECT_EQ(Cell(2, 8) + Cell(2, 9), "C-3E-3");
  EXPECT_EQ(Peek([] { return NoteAt(0, 2, 7); }), 0);
  EXPECT_EQ(Cursor(), std::tuple(3, 8, 0));
  // One step: Ctrl-Z takes the whole chord back.
  Send(
      {Midi(false, 48, 1100), Midi(false, 52, 1100), Midi(false, 55, 1100), Midi(false, 59, 1100)});
  Press({"Ctrl-Z"});
  EXPECT_EQ(Cell(2, 8) + Cell(2, 9), "......");
  Press({"Ctrl-Z"});
  EXPECT_EQ(Cell(1, 3) + Cell(1, 4) + Cell(1, 5), ".........");
}

TEST_F(EditorInput, NotesApartOrAfterTheKeysWentUpAreNoChord) {
  OpenEditor();
  // A note after the chord's keys are all up starts anew, however soon.
  Send({Midi(true, 60, 0), Midi(false, 60, 5), Midi(true, 62, 10)});
  // Legato: the next key down before the last is up, but later than the
  // window.
  Send({Midi(true, 64, 10 + 150), Midi(false, 62, 10 + 160)});
  // A typed key ends a chord: the next note goes to the cursor.
  Send({Midi(true, 65, 400)});
  Press({"Down", "Up", "Down"});
  Send({Midi(true, 67, 410)});
  EXPECT_EQ(Cell(0, 1) + Cell(1, 1) + Cell(2, 1) + Cell(3, 1), "C-4D-4E-4F-4");
  EXPECT_EQ(Cell(5, 1), "G-4");
  EXPECT_EQ(Peek([] { return NoteAt(0, 0, 2) + NoteAt(0, 3, 2) + NoteAt(0, 5, 2); }), 0);
}

TEST(ChordEntry, JoinsWhileAKeyIsHeldAndWithinTheWindow) {
  struct Step {
    pc::MidiNote note;
    bool new_chord;
    int line, channel;  // channel 0: dropped
  } steps[] = {
      {Midi(true, 60, 0), true, 4, 2},      {Midi(true, 64, 50), false, 4, 3},
      {Midi(true, 67, 100), false, 4, 4},   {Midi(true, 70, 101), true, 5, 2},
      {Midi(false, 70, 102), false, 0, 0},  {Midi(true, 72, 103), true, 5, 2},
      {Midi(true, 1, 104, 9), false, 4, 3},
  };
  ChordEntry chord;
  // The cursor as the editor would have it: advanced by each new chord.
  int cursor_line = 4;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "note " << int(s.note.note));
    if (!s.note.on) {
      chord.NoteOff(s.note);
      continue;
    }
    const auto target = chord.NoteOn(s.note, cursor_line, 2);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->new_chord, s.new_chord);
    if (s.new_chord) cursor_line = target->line + 1;
    EXPECT_EQ(target->channel, s.channel);
  }
  // Past channel 9 nothing; End ends the chord.
  ChordEntry full;
  for (int i = 0; i < 9; ++i)
    ASSERT_TRUE(full.NoteOn(Midi(true, static_cast<std::uint8_t>(40 + i), i), 0, 1));
  EXPECT_FALSE(full.NoteOn(Midi(true, 60, 9), 0, 1));
  full.End();
  EXPECT_TRUE(full.NoteOn(Midi(true, 61, 10), 1, 1)->new_chord);
}

TEST(NoteOfMidi, SixtyIsCFourAndTheRangeIsCZeroToBSeven) {
  const std::pair<int, int> cases[] = {{60, 49}, {69, 58},  {12, 1}, {107, 96},
                                       {11, -1}, {108, -1}, {0, -1}, {127, -1}};
  for (const auto& [midi, note] : cases) {
    const auto n = NoteOfMidi(static_cast<std::uint8_t>(midi));
    EXPECT_EQ(n ? int(*n) : -1, note) << midi;
  }
}

// --- notes heard as typed ------------------------------------------------

// A voice whose bytes tell which it is.
VoiceRecord Voice(std::uint8_t base) {
  VoiceRecord v{};
  for (int k = 1; k <= 13; ++k)
    v.Reg(k) = static_cast<std::uint8_t>(base + k);
  return v;
}

std::vector<RegisterWrite> NoteWrites(int c, int note, std::uint8_t old_b0) {
  const NoteFrequency f = NoteFrequencies[static_cast<std::size_t>(note)];
  const auto a0 = static_cast<std::uint8_t>(0xA0 + c - 1);
  const auto b0 = static_cast<std::uint8_t>(0xB0 + c - 1);
  return {{b0, static_cast<std::uint8_t>(old_b0 & ~0x20)},
          {a0, f.a0},
          {b0, static_cast<std::uint8_t>(f.b0 | 0x20)}};
}

std::vector<RegisterWrite> KeyOff(int c, int note) {
  return {{static_cast<std::uint8_t>(0xB0 + c - 1),
           NoteFrequencies[static_cast<std::size_t>(note)].b0}};
}

TEST_F(EditorInput, TheEditorIsSilentUntilCtrlEAndSilentAgainAfterIt) {
  OpenEditor();
  host_.EnablePortLog(true);
  Press({"z"});
  Send({Midi(true, 60), Midi(false, 60)});
  EXPECT_TRUE(Writes().empty()) << "the editor is silent";
  Press({"Ctrl-E"});
  EXPECT_TRUE(Writes().empty()) << "the toggle itself plays nothing";
  EXPECT_EQ(Peek([] { return EchoNotesOn; }), true);
  host_.ClearPortLog();
  Send({Midi(true, 64, 1000)});
  EXPECT_EQ(Writes(), NoteWrites(1, 53, 0));
  EXPECT_EQ(Peek([] { return VuLevel[1]; }), 12) << "the channel's meter shows it";
  host_.ClearPortLog();
  Send({Midi(false, 64, 1100)});
  EXPECT_EQ(Writes(), KeyOff(1, 53));
  host_.ClearPortLog();
  Send({Midi(true, 65, 2000)});
  Press({"Ctrl-E"});  // off: the note ends
  EXPECT_EQ(Writes(), [] {
    auto w = NoteWrites(1, 54, NoteFrequencies[53].b0);
    w.push_back(KeyOff(1, 54)[0]);
    return w;
  }());
  host_.ClearPortLog();
  Send({Midi(false, 65, 2100), Midi(true, 67, 3000)});
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Peek([] { return NoteAt(0, 4, 1); }), 56) << "entered all the same";
}

TEST_F(EditorInput, AHeardNoteTakesTheVoiceOfTheLastICommandAboveIt) {
  EchoNotesOn = true;  // --echo-notes
  OpenEditor();
  Peek([] {
    SongVoices[5] = Voice(0x10);
    SongVoices[7] = Voice(0x40);
    CommandAt(0, 2, 2) = kFirstVoiceCommand + 5;   // I05 in channel 2, line 2
    CommandAt(1, 60, 3) = kFirstVoiceCommand + 7;  // I07 in channel 3 of pattern 1
    EditPattern = 2;
    EditChannel = 3;
    return 0;
  });
  host_.EnablePortLog(true);
  Press({"Down"});
  host_.ClearPortLog();
  Send({Midi(true, 60)});
  // Channel 3 on pattern 2 line 1: pattern 1's I07, loaded keyed off, then
  // the note.
  std::vector<RegisterWrite> expected;
  VoiceRecord v = Voice(0x40);
  v.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(v.Reg(kKeyBlockReg) & ~0x20);
  for (int k = 1; k <= 13; ++k)
    expected.push_back({OplRegisterMap(3, k), v.Reg(k)});
  for (const RegisterWrite& w : NoteWrites(3, 49, v.Reg(kKeyBlockReg)))
    expected.push_back(w);
  EXPECT_EQ(Writes(), expected);
  // Channel 4 has no I above: the channel's voice as it is, only the note.
  // A chord: the note before sounds on.
  host_.ClearPortLog();
  const std::uint8_t b0 = Peek([] { return ChannelVoices[4].Reg(kKeyBlockReg); });
  Send({Midi(true, 64, 20)});
  EXPECT_EQ(Writes(), NoteWrites(4, 53, b0));
  // The next note that is no chord ends both first.
  host_.ClearPortLog();
  Send({Midi(false, 60, 300), Midi(false, 64, 300)});
  EXPECT_EQ(Writes(), (std::vector<RegisterWrite>{KeyOff(3, 49)[0], KeyOff(4, 53)[0]}));
}

TEST_F(EditorInput, ATypedNoteSoundsUntilItsKeyIsLetGoOrForALineWithoutRelease) {
  EchoNotesOn = true;
  OpenEditor();
  host_.EnablePortLog(true);
  const pc::KeySwitch z{0x2C, false};
  host_.ClearPortLog();
  pc::PushKey(pc::PcKey::Char('z'), z, false);
  ASSERT_TRUE(host_.WaitForKeyWait());
  EXPECT_EQ(Writes(), NoteWrites(1, 25, 0));
  host_.ClearPortLog();
  pc::PushKeyUp(z);
  ASSERT_TRUE(host_.WaitForKeyWait());
  EXPECT_EQ(Writes(), KeyOff(1, 25));
  // The next note ends the one before.
  Press({"x", "c"});
  EXPECT_EQ(Peek([] { return NoteAt(0, 1, 1) * 100 + NoteAt(0, 2, 1); }), 27 * 100 + 29);
  // A key with no release: a line's time at the song speed, then key-off.
  Peek([] {
    SongSpeed = 1;
    return 0;
  });
  host_.ClearPortLog();
  Press({"v"});
  const auto off = KeyOff(1, 30)[0];
  const auto give_up = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < give_up) {
    const std::vector<RegisterWrite> w = Writes();
    if (!w.empty() && w.back() == off) break;
    std::this_thread::sleep_for(milliseconds(1));
  }
  // v's note (c's ended before it, by v or by its own line's time), then
  // its key-off.
  std::vector<RegisterWrite> w = Writes();
  ASSERT_GE(w.size(), 4u);
  w.erase(w.begin(), w.end() - 4);
  std::vector<RegisterWrite> expected = NoteWrites(1, 30, NoteFrequencies[29].b0);
  expected.push_back(off);
  EXPECT_EQ(w, expected);
}

TEST_F(EditorInput, NothingIsHeardWhileTheSongPlays) {
  EchoNotesOn = true;
  OpenEditor();
  Peek([] {
    NoteAt(0, 10, 1) = 49;
    SongLength = 1;
    return 0;
  });
  Press({"F6"});
  ASSERT_EQ(Peek([] { return Playing; }), 1);
  host_.EnablePortLog(true);
  host_.ClearPortLog();
  Press({"z"});
  Send({Midi(true, 60), Midi(false, 60)});
  EXPECT_TRUE(Writes().empty());
}

TEST(VoiceCommandAbove, SearchesTheCellTheLinesAboveAndThePatternsBefore) {
  AllocatePatternStore();
  NewSong();
  CommandAt(3, 10, 2) = kFirstVoiceCommand + 4;
  CommandAt(3, 20, 2) = kFirstVolumeCommand + 9;  // a volume is no voice
  CommandAt(1, 63, 5) = kFirstVoiceCommand + 31;
  CommandAt(5, 0, 5) = kFirstVoiceCommand + 1;
  struct Case {
    int pattern, line, channel, found;  // -1: none
  } cases[] = {
      {3, 10, 2, 4}, {3, 40, 2, 4},  {3, 9, 2, -1},  {4, 0, 2, 4},   {2, 63, 2, -1},
      {5, 0, 5, 1},  {4, 63, 5, 31}, {1, 62, 5, -1}, {3, 10, 3, -1},
  };
  for (const Case& c : cases) {
    const auto x = VoiceCommandAbove(c.pattern, c.line, c.channel);
    EXPECT_EQ(x ? int(*x) - kFirstVoiceCommand : -1, c.found)
        << c.pattern << "/" << c.line << "/" << c.channel;
  }
  NewSong();
}

}  // namespace
