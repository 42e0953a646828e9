// SPDX-License-Identifier: GPL-2.0-or-later
// The voice testing mode on the running program: its box, the tone keys'
// register writes, the cycle mode, the octave, reloading, leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "shell/dispatch.h"
#include "shell/screen_entries.h"
#include "shell/start_values.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

using qm_test::Peek;
using qm_test::ScreenLog;
using voices_test::Blanks;
using voices_test::Dashes;
using voices_test::kBar;
using voices_test::NoteWrites;
using voices_test::RegisterWrite;

std::string BoxRow(const std::string& text) {
  return kBar + text + std::string(45 - text.size(), ' ') + kBar;
}

// Bank voice v loaded into channels 1..9, each in register map order.
std::vector<RegisterWrite> LoadWrites(int v) {
  const VoiceRecord voice = Peek([v] { return BankVoices[static_cast<std::size_t>(v)]; });
  std::vector<RegisterWrite> writes;
  for (int c = 1; c <= 9; ++c)
    for (int k = 1; k <= 13; ++k)
      writes.push_back({OplRegisterMap(c, k), voice.Reg(k)});
  return writes;
}

class TestingMode : public voices_test::VoiceScreenTest {
 protected:
  // Opens the mode on bank voice `voice` of the first page.
  void Open(int voice = 1) {
    StartProgram();
    OpenTestingMode();
    for (int i = 1; i < voice; ++i)
      host_.Key("Down");
    Press({"Enter"});
    ASSERT_TRUE(Shown());
  }
  bool Shown() { return host_.Text(31, 11, 21) == "[Voice testing mode:]"; }
  void Play(std::string_view key) {
    host_.ClearPortLog();
    Press({key});
  }
  std::uint8_t Octave() {
    return Peek([] { return EditOctave; });
  }
  NoteFrequency Stored(int c) {
    return Peek([c] {
      const VoiceRecord& v = ChannelVoices[static_cast<std::size_t>(c)];
      return NoteFrequency{v.Reg(9), v.Reg(10)};
    });
  }
};

TEST_F(TestingMode, DrawsItsBoxForTheChosenVoiceAndKeepsTheMetersAsTheyWere) {
  // A screen that leaves the meters on, as the pattern editor does.
  ScreenEntries screens = Screens();
  screens.RunPatternEditor = [] {
    MetersOn = 1;
    NextScreen = kNoScreen;
  };
  SetScreenEntries(screens);
  StartProgram();
  Press({"F2"});
  OpenTestingMode();
  host_.EnablePortLog(true);
  Press({"Down", "Enter"});
  const std::vector<std::string> rows = {
      "\xDA" + Dashes(12) + "[Voice testing mode:]" + Dashes(12) + "\xBF",
      BoxRow(" Current voice : Voice 002           "),
      BoxRow(" Cycle toggle  : Off"),
      "\xC3" + Dashes(45) + "\xB4",
      BoxRow(" Keys : Tone keys - play corresponding tone  "),
      BoxRow("        [Enter]   - Select a voice           "),
      BoxRow("        [Alt-C]   - turn cycle mode on/off   "),
      BoxRow("        Esc       - Return to main menu      "),
      "\xC0" + Dashes(45) + "\xD9",
  };
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(host_.Text(18, 11 + i, 47), rows[static_cast<std::size_t>(i)]) << 11 + i;
  EXPECT_EQ(host_.Attr(18, 11), 0x1B);
  EXPECT_EQ(host_.Attr(20, 12), 0x1B);
  EXPECT_EQ(host_.Attr(36, 12), 0x1E);
  EXPECT_EQ(host_.Attr(55, 12), 0x1E);  // the ten blanks after the name
  EXPECT_EQ(host_.Attr(36, 13), 0x1E);
  const std::pair<int, int> keys[] = {{27, 15}, {35, 15}, {28, 16}, {32, 16},
                                      {28, 17}, {32, 17}, {27, 18}, {29, 18}};
  for (const auto& [x, y] : keys)
    EXPECT_EQ(host_.Attr(x, y), 0x1E) << x << "," << y;
  EXPECT_EQ(host_.Attr(26, 15), 0x1B);
  EXPECT_EQ(host_.Attr(36, 15), 0x1B);
  EXPECT_EQ(host_.Char(25, 24), '2');
  EXPECT_EQ(Peek([] { return MetersOn * 10 + VoicesViewOn + TraceOn; }), 10);
  // The player stopped (the chip silenced), then the voice in all channels.
  const std::vector<RegisterWrite> writes = Writes();
  const std::vector<RegisterWrite> load = LoadWrites(2);
  ASSERT_EQ(writes.size(), 2 * load.size());
  EXPECT_EQ(std::vector<RegisterWrite>(writes.begin() + 117, writes.end()), load);
}

TEST_F(TestingMode, EscInTheFirstBankListReturnsAtOnceAndTheSongPlaysOn) {
  StartProgram();
  Peek([] {
    SongLength = 1;
    return 0;
  });
  Press({"F5", "Right", "Right", "Down", "Down", "Down"});
  ASSERT_EQ(Peek([] { return Playing; }), 1);
  const auto menu = host_.Screen().cells;
  host_.EnablePortLog(true);
  Press({"Enter"});
  ASSERT_TRUE(host_.Text(33, 7, 14) == "\xDA\xC4\xC4[Voice:]\xC4\xC4\xBF");
  Press({"Esc"});
  EXPECT_EQ(host_.Screen().cells, menu);
  EXPECT_EQ(Peek([] { return Playing; }), 1);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(TestingMode, ToneKeysPlayTheirNotesOnTheCurrentChannel) {
  StartProgram();
  Peek([] {
    EditChannel = 4;
    return 0;
  });
  OpenTestingMode();
  Press({"Enter"});
  host_.EnablePortLog(true);
  // At octave 2: Z is C-2 (25), Q C-3 (37), I C-4 (49); letters in either
  // case.
  const std::pair<const char*, int> keys[] = {{"z", 25}, {"S", 26}, {"m", 36}, {"Q", 37},
                                              {"2", 38}, {"u", 48}, {"I", 49}, {"i", 49}};
  std::uint8_t previous = 0;
  for (const auto& [key, note] : keys) {
    Play(key);
    EXPECT_EQ(Writes(), NoteWrites(4, note, previous)) << key;
    const NoteFrequency f = NoteFrequencies[static_cast<std::size_t>(note)];
    EXPECT_EQ(Stored(4), f) << key;
    previous = f.b0;
  }
  EXPECT_EQ(Peek([] { return VuLevel[4]; }), 12);
  EXPECT_EQ(Peek([] { return VuLevel[3] + VuLevel[5]; }), 0);
  EXPECT_EQ(Peek([] { return EditChannel; }), 4);
  // Keys that are no tones play nothing.
  for (const char* key : {"a", "1", "P", "Space", "Backspace", "Tab"}) {
    Play(key);
    EXPECT_TRUE(Writes().empty()) << key;
  }
}

TEST_F(TestingMode, CycleModeMovesOnFromChannelNineToOne) {
  StartProgram();
  Peek([] {
    EditChannel = 8;
    return 0;
  });
  OpenTestingMode();
  Press({"Enter", "Alt-C"});
  EXPECT_EQ(host_.Text(36, 13, 3), "On ");
  host_.EnablePortLog(true);
  Play("z");
  EXPECT_EQ(Writes(), NoteWrites(8, 25, 0));
  Play("x");
  EXPECT_EQ(Writes(), NoteWrites(9, 27, 0));
  Play("c");
  EXPECT_EQ(Writes(), NoteWrites(1, 29, 0));
  Press({"Alt-C"});
  EXPECT_EQ(host_.Text(36, 13, 3), "Off");
  // Off again: the same channel (the next one, 2) every time; the same key
  // twice releases the note and strikes it again.
  Play("v");
  EXPECT_EQ(Writes(), NoteWrites(2, 30, 0));
  Play("v");
  EXPECT_EQ(Writes(), NoteWrites(2, 30, NoteFrequencies[30].b0));
}

TEST_F(TestingMode, TheOctaveStaysInsideZeroToSixAndItsDigitFollows) {
  Open();
  const std::pair<const char*, int> steps[] = {{"[", 1}, {"[", 0}, {"[", 0}, {"]", 1}, {"]", 2},
                                               {"]", 3}, {"]", 4}, {"]", 5}, {"]", 6}, {"]", 6}};
  for (const auto& [key, octave] : steps) {
    Press({key});
    EXPECT_EQ(Octave(), octave) << key;
    EXPECT_EQ(host_.Char(25, 24), '0' + octave) << key;
    EXPECT_EQ(host_.Attr(25, 24), 0x0F) << "the cell keeps its colour";
  }
  host_.EnablePortLog(true);
  Play("u");  // B-7, the last note
  EXPECT_EQ(Writes(), NoteWrites(1, 96, 0));
  // I at octave 6 would be note 97, past the table: nothing at all.
  Play("i");
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Stored(1), NoteFrequencies[96]);
  Press({"Esc"});
  EXPECT_EQ(Octave(), 6) << "the octave stays for the pattern editor";
}

TEST_F(TestingMode, OAndEnterReloadTheVoiceAndEnterSwitchesTheColours) {
  Open(3);
  host_.EnablePortLog(true);
  Play("z");
  Play("o");
  EXPECT_EQ(Writes(), LoadWrites(3));
  EXPECT_TRUE(Shown());
  EXPECT_EQ(host_.Attr(36, 12), 0x1E);
  // Enter, then Esc: the same voice, loaded again, in white on cyan.
  Play("z");
  host_.Key("Enter");
  Press({"Esc"});
  EXPECT_EQ(Writes(), [&] {
    std::vector<RegisterWrite> w = NoteWrites(1, 25, NoteFrequencies[25].b0);
    const std::vector<RegisterWrite> load = LoadWrites(3);
    w.insert(w.end(), load.begin(), load.end());
    return w;
  }());
  EXPECT_EQ(host_.Text(36, 12, 20), "Voice 003           ");
  for (int x : {36, 45, 55})
    EXPECT_EQ(host_.Attr(x, 12), 0x3F) << x;
  EXPECT_EQ(host_.Attr(36, 13), 0x3F);
  // Enter and a choice: the new voice.
  host_.ClearPortLog();
  Press({"Enter", "Down", "Enter"});
  EXPECT_EQ(host_.Text(36, 12, 10), "Voice 004 ");
  EXPECT_EQ(Writes(), LoadWrites(4));
}

TEST_F(TestingMode, FunctionKeysAndOtherExtendedKeysDoNothing) {
  StartProgram();
  Peek([] {
    SongLength = 1;
    return 0;
  });
  OpenTestingMode();
  Press({"Enter"});
  const auto shown = host_.Screen().cells;
  host_.EnablePortLog(true);
  Press({"F5", "F6", "F2", "F3", "#F3", "F4", "F9", "F10", "Alt-X", "Alt-1", "Up", "PgDn"});
  EXPECT_EQ(host_.Screen().cells, shown);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Peek([] { return Playing; }), 0);
  EXPECT_EQ(Peek([] { return ChannelOn[1]; }), 63);
  EXPECT_TRUE(ScreenLog().empty());
  EXPECT_FALSE(host_.Finished());
}

TEST_F(TestingMode, LeavingLeavesTheChannelsLoadedAndSilent) {
  StartProgram();
  Press({"Right", "Right", "Down", "Down", "Down"});
  const auto menu = host_.Screen().cells;
  Press({"Enter", "Enter", "Alt-C", "z", "x", "c"});
  host_.EnablePortLog(true);
  Press({"Esc"});
  EXPECT_EQ(Writes(), LoadWrites(1));
  for (int c = 1; c <= 9; ++c)
    EXPECT_EQ(Stored(c).b0 & 0x20, 0) << c;
  EXPECT_EQ(Stored(2), NoteFrequencies[27]);
  EXPECT_EQ(host_.Screen().cells, menu);
}

}  // namespace
