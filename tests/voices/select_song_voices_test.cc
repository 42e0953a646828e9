// SPDX-License-Identifier: GPL-2.0-or-later
// The instrument selector and its bank list on the running program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "shell/start_values.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

using qm_test::Peek;
using qm_test::ScreenLog;
using voices_test::Blanks;
using voices_test::Dashes;
using voices_test::kBar;

// Columns 12..70 of the list row of a slot: number, name, the 13 bytes.
std::string SlotRow(const std::string& number, const std::string& name, const std::string& bytes) {
  return kBar + number + kBar + name + kBar + "  " + kBar + " " + bytes + kBar;
}
const std::string kSilenceBytes = "01 01 3F 3F 00 00 F0 F0 00 00 00 00 00 ";
// Bank voice i of the numbered bank: bytes i..i+7 in registers 1..8, i+8 in
// register 11, the rest as Silence has them.
std::string NumberedBytes(int i) {
  std::string s;
  char hex[4];
  for (int k = 0; k < 8; ++k) {
    std::snprintf(hex, sizeof hex, "%02X ", i + k);
    s += hex;
  }
  std::snprintf(hex, sizeof hex, "%02X ", i + 8);
  return s + "00 00 " + hex + "00 00 ";
}

class InstrumentSelector : public voices_test::VoiceScreenTest {
 protected:
  void Open() {
    StartProgram();
    Press({"F3"});
    ASSERT_TRUE(Shown());
  }
  bool Shown() { return host_.Text(31, 4, 22) == "[Instrument selector:]"; }
  bool BankListShown() { return host_.Text(33, 7, 14) == "\xDA\xC4\xC4[Voice:]\xC4\xC4\xBF"; }
  // The screen row lit in black on cyan over the 57 cells, 0 when none.
  int LitRow() {
    int found = 0;
    for (int row = 6; row <= 19; ++row) {
      int lit = 0;
      for (int x = 13; x <= 69; ++x)
        lit += host_.Attr(x, row) == 0x30 ? 1 : 0;
      EXPECT_TRUE(lit == 0 || lit == 57) << "row " << row;
      if (lit == 57) {
        EXPECT_EQ(found, 0) << "two rows lit";
        found = row;
      }
    }
    return found;
  }
  std::string Number(int row) { return host_.Text(13, row, 2); }
  // The bank list row on blue, 0 when none.
  int BankLitRow() {
    int found = 0;
    for (int row = 8; row <= 17; ++row) {
      if (host_.Attr(34, row) == 0x1F) found = row;
    }
    return found;
  }
};

TEST_F(InstrumentSelector, DrawsTheFrameAndEverySlotsNameAndBytes) {
  StartProgram();
  Peek([] {
    SongVoices[2] = BankVoices[7];
    SongVoices[13] = BankVoices[200];
    SongVoices[1].name = "Abc";  // a short name, as a song file may hold
    return 0;
  });
  Press({"F3"});
  EXPECT_EQ(host_.Text(12, 4, 59), "\xDA\xC4\xC4\xC2" + Dashes(10) + "\xC2\xC4\xC4\xC2\xC4" +
                                       "[Instrument selector:]" + Dashes(17) + "\xBF");
  EXPECT_EQ(host_.Text(12, 5, 59), kBar + "Nr" + kBar + "   Name   " + kBar + "Vl" + kBar +
                                       "             Register values            " + kBar);
  EXPECT_EQ(host_.Text(12, 6, 59), SlotRow(" 0", "Silence   ", kSilenceBytes));
  EXPECT_EQ(host_.Text(12, 7, 59), SlotRow(" 1", "Abc       ", kSilenceBytes));
  EXPECT_EQ(host_.Text(12, 8, 59), SlotRow(" 2", "Voice 007 ", NumberedBytes(7)));
  EXPECT_EQ(host_.Text(12, 8 + 7, 59), SlotRow(" 9", "Silence   ", kSilenceBytes));
  EXPECT_EQ(host_.Text(12, 16, 59), SlotRow("10", "Silence   ", kSilenceBytes));
  EXPECT_EQ(NumberedBytes(200).substr(0, 6), "C8 C9 ");
  EXPECT_EQ(host_.Text(12, 19, 59), SlotRow("13", "Voice 200 ", NumberedBytes(200)));
  EXPECT_EQ(host_.Text(12, 20, 59),
            "\xC0\xC4\xC4\xC1" + Dashes(10) + "\xC1\xC4\xC4\xC1" + Dashes(40) + "\xD9");
  // The header cells yellow, the frame light cyan; the first slot lit.
  for (int x : {13, 14, 16, 25, 27, 28, 30, 69})
    EXPECT_EQ(host_.Attr(x, 5), 0x1E) << x;
  for (int x : {12, 15, 26, 29, 70})
    EXPECT_EQ(host_.Attr(x, 5), 0x1B) << x;
  EXPECT_EQ(LitRow(), 6);
  EXPECT_EQ(host_.Attr(12, 6), 0x1B);
  EXPECT_EQ(host_.Attr(70, 6), 0x1B);
  EXPECT_EQ(host_.Attr(20, 7), 0x1B);
  EXPECT_EQ(Peek([] { return MetersOn + VoicesViewOn + TraceOn; }), 0);
}

TEST_F(InstrumentSelector, TheListScrollsAtBothEndsAndStopsThere) {
  Open();
  Press({"Up"});
  EXPECT_EQ(LitRow(), 6);
  EXPECT_EQ(Number(6), " 0");
  for (int i = 0; i < 20; ++i)
    host_.Key("Down");
  Press({});
  EXPECT_EQ(Number(6), " 7");
  EXPECT_EQ(Number(19), "20");
  EXPECT_EQ(LitRow(), 19);
  for (int i = 0; i < 12; ++i)
    host_.Key("Down");
  Press({});
  EXPECT_EQ(Number(6), "18");
  EXPECT_EQ(Number(19), "31");
  EXPECT_EQ(LitRow(), 19);
  for (int i = 0; i < 14; ++i)
    host_.Key("Up");
  Press({});
  EXPECT_EQ(Number(6), "17");
  EXPECT_EQ(LitRow(), 6);
}

TEST_F(InstrumentSelector, EnterCopiesTheChosenBankVoiceWholeIntoTheSlot) {
  Open();
  Press({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(BankListShown());
  for (int i = 1; i <= 10; ++i) {
    char row[16];
    std::snprintf(row, sizeof row, " Voice %03d  ", i);
    EXPECT_EQ(host_.Text(34, 7 + i, 12), row) << i;
  }
  EXPECT_EQ(BankLitRow(), 8);
  EXPECT_EQ(host_.Attr(45, 8), 0x1F);
  EXPECT_EQ(host_.Attr(34, 9), 0x2F);
  EXPECT_EQ(host_.Attr(33, 9), 0x2F);
  host_.EnablePortLog(true);
  Press({"Down", "Down", "Enter"});
  EXPECT_FALSE(BankListShown());
  EXPECT_EQ(Peek([] { return SongVoices[3] == BankVoices[3]; }), true);
  EXPECT_EQ(Peek([] { return SongVoices[2] == Silence && SongVoices[4] == Silence; }), true);
  EXPECT_EQ(host_.Text(12, 9, 59), SlotRow(" 3", "Voice 003 ", NumberedBytes(3)));
  EXPECT_EQ(LitRow(), 9);
  EXPECT_TRUE(Writes().empty()) << "the selector writes nothing to the chip";
}

TEST_F(InstrumentSelector, EscInTheBankListChangesNothing) {
  Open();
  const auto before = host_.Screen().cells;
  Press({"Enter", "Down", "PgDn", "Esc"});
  EXPECT_EQ(host_.Screen().cells, before);
  EXPECT_EQ(Peek([] { return SongVoices[0] == Silence; }), true);
  Press({"Esc"});
  EXPECT_FALSE(Shown());
}

TEST_F(InstrumentSelector, TheBankListReopensWhereItWasLeftAlsoInTheTestingMode) {
  Open();
  Press({"Enter", "End", "Up", "Enter"});
  EXPECT_EQ(Peek([] { return SongVoices[0] == BankVoices[199]; }), true);
  EXPECT_EQ(Peek([] { return std::pair<int, int>(BankListRow, BankListTop); }),
            (std::pair<int, int>(9, 190)));
  Press({"Down", "Enter"});
  EXPECT_EQ(BankLitRow(), 16);
  EXPECT_EQ(host_.Text(34, 16, 12), " Voice 199  ");
  EXPECT_EQ(host_.Text(34, 8, 12), " Voice 191  ");
  Press({"Up", "Esc", "Esc"});
  OpenTestingMode();
  ASSERT_TRUE(BankListShown());
  EXPECT_EQ(BankLitRow(), 15);
  EXPECT_EQ(host_.Text(34, 15, 12), " Voice 198  ");
}

TEST_F(InstrumentSelector, F3InsideKeepsItOpenAndF2LeavesForTheEditor) {
  StartProgram();
  Peek([] {
    SongLength = 1;
    return 0;
  });
  Press({"F3", "Down", "F3"});
  EXPECT_TRUE(Shown());
  EXPECT_EQ(LitRow(), 7);
  EXPECT_TRUE(ScreenLog().empty());
  Press({"F5"});
  EXPECT_EQ(Peek([] { return Playing; }), 1);
  EXPECT_TRUE(Shown());
  Press({"x", "F2"});
  EXPECT_EQ(ScreenLog(), std::vector<int>{2});
}

}  // namespace
