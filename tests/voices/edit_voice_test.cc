// SPDX-License-Identifier: GPL-2.0-or-later
// The voice editor on the running program: its frame and opening values,
// the field moves, the steps as the user sees them, the name, the hot keys.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

using qm_test::Peek;
using qm_test::ScreenLog;
using voices_test::Blanks;
using voices_test::Dashes;
using voices_test::kBar;

std::string Pad(const std::string& s, int n) {
  return s + Blanks(n - static_cast<int>(s.size()));
}
// Columns 10..70 of a row with a label and a value for both operators.
std::string OperatorRow(const std::string& label, const std::string& value) {
  const std::string half = kBar + " " + label + " " + Pad(value, 8);
  return half + half + kBar;
}

// The sine picture: glyphs 210, 212, 216 above the line, 211, 213 below.
const std::string kSineUpper = "\xD2\xD4\xD8 ";
const std::string kSineLower = "  \xD3\xD5";

// The editor as it opens, columns 10..70 of rows 3..21.
std::vector<std::string> OpeningRows() {
  return {
      "\xDA" + Dashes(17) + "[Instrument number: 000]" + Dashes(18) + "\xBF",
      Pad(kBar + " Name      : Silence", 60) + kBar,
      Pad(kBar + " Algorithm : Frequency modulation synthesis", 60) + kBar,
      Pad(kBar + " FeedBack  : 0", 60) + kBar,
      "\xC3" + Dashes(8) + "[Operator 1:]" + Dashes(8) + "\xC2" + Dashes(8) + "[Operator 2:]" +
          Dashes(8) + "\xB4",
      OperatorRow("Ampl. Modulation  :", "Off"),
      OperatorRow("Vibrato           :", "Off"),
      OperatorRow("Envelope Type     :", "Release"),
      OperatorRow("Key Rate Scaling  :", "Off"),
      OperatorRow("Multiply          :", "1"),
      OperatorRow("8ve Level Scaling :", "None"),
      OperatorRow("Output level      :", "00"),
      OperatorRow("Attack Rate       :", "0"),
      OperatorRow("Decay Rate        :", "0"),
      OperatorRow("Sustain Level     :", "0"),
      OperatorRow("Release Rate      :", "0"),
      OperatorRow("Wave form         :", kSineUpper),
      kBar + Blanks(21) + kSineLower + Blanks(4) + kBar + Blanks(21) + kSineLower + Blanks(4) +
          kBar,
      "\xC0" + Dashes(29) + "\xC1" + Dashes(29) + "\xD9",
  };
}

struct Lit {
  int field = 0;  // 0: none
  int op = 0;     // for fields 4..15
  friend bool operator==(const Lit&, const Lit&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Lit& l) {
    return os << "field " << l.field << " op " << l.op;
  }
};

class VoiceEditor : public voices_test::VoiceScreenTest {
 protected:
  void Open() {
    StartProgram();
    Press({"#F3"});
    ASSERT_EQ(host_.Text(28, 3, 24), "[Instrument number: 000]");
  }
  bool Shown() { return host_.Text(28, 3, 24) == "[Instrument number: 000]"; }
  std::string Value(int row, int op) { return host_.Text(op == 1 ? 32 : 62, row, 8); }
  // The field in black on cyan: the name while EditLine edits it (with the
  // cursor shown), the others as the editor paints them.
  Lit Current() {
    std::vector<Lit> lit;
    if (host_.Attr(24, 4) == 0x30 && host_.Cursor().Visible()) lit.push_back({1, 0});
    for (int field = 2; field <= 3; ++field)
      if (host_.Attr(24, field + 3) == 0x30) lit.push_back({field, 0});
    for (int op = 1; op <= 2; ++op)
      for (int field = 4; field <= 15; ++field)
        if (host_.Attr(op == 1 ? 32 : 62, field + 4) == 0x30) lit.push_back({field, op});
    EXPECT_LE(lit.size(), 1u) << "more than one field lit";
    return lit.empty() ? Lit{} : lit.front();
  }
};

TEST_F(VoiceEditor, OpensOnSilenceWithTheCursorAfterTheName) {
  Open();
  const std::vector<std::string> rows = OpeningRows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    EXPECT_EQ(host_.Text(10, 3 + i, 61), rows[static_cast<std::size_t>(i)]) << "row " << 3 + i;
  // Labels and frame light cyan, values yellow, the name being edited black
  // on cyan over its ten cells.
  EXPECT_EQ(host_.Attr(12, 4), 0x1B);
  EXPECT_EQ(host_.Attr(10, 12), 0x1B);
  EXPECT_EQ(host_.Attr(20, 15), 0x1B);
  for (int x = 24; x <= 33; ++x)
    EXPECT_EQ(host_.Attr(x, 4), 0x30) << x;
  EXPECT_EQ(host_.Attr(34, 4), 0x1B);
  EXPECT_EQ(host_.Attr(24, 5), 0x1E);
  EXPECT_EQ(host_.Attr(24, 6), 0x1E);
  for (int row = 8; row <= 20; ++row) {
    EXPECT_EQ(host_.Attr(32, row), 0x1E) << row;
    EXPECT_EQ(host_.Attr(62, row), 0x1E) << row;
  }
  const pc::CursorState cursor = host_.Cursor();
  EXPECT_TRUE(cursor.Visible());
  EXPECT_EQ(cursor.column + 1, 31);  // after "Silence"
  EXPECT_EQ(cursor.row + 1, 4);
  EXPECT_EQ(Current(), (Lit{1, 0}));
  // The live displays are off while it is open.
  EXPECT_EQ(Peek([] { return MetersOn + VoicesViewOn + TraceOn; }), 0);
}

TEST_F(VoiceEditor, TheFieldsMoveAsTheKeysSay) {
  Open();
  const std::pair<const char*, Lit> moves[] = {
      {"Down", {2, 0}},     // from the name to Algorithm
      {"Up", {1, 0}},       // Up on Algorithm: the name
      {"Up", {15, 1}},      // Up in the name: the wave form
      {"Down", {1, 0}},     // Down from the wave form: the name
      {"Enter", {1, 0}},    // Enter keeps the name
      {"Down", {2, 0}},     //
      {"Down", {3, 0}},     //
      {"Down", {4, 1}},     //
      {"Right", {4, 2}},    //
      {"Down", {5, 2}},     //
      {"Tab", {5, 1}},      // Tab: the other operator
      {"Tab", {5, 2}},      //
      {"Left", {5, 1}},     //
      {"Enter", {5, 1}},    // nothing in a value field
      {"h", {5, 1}},        // the plain code of the Up arrow's scan code
      {"P", {5, 1}},        // and of the Down arrow's
      {"Ctrl-A", {15, 1}},  // code 1 acts as the name field's Up
      {"Ctrl-B", {2, 0}},   // code 2 as its Down
      {"Ctrl-D", {2, 0}},   // code 4 as its Enter: nothing
  };
  for (const auto& [key, lit] : moves) {
    Press({key});
    EXPECT_EQ(Current(), lit) << "after " << key;
  }
  Press({"Ctrl-C"});  // code 3 as its Esc
  EXPECT_FALSE(Shown());
}

TEST_F(VoiceEditor, PgUpAndPgDnStepTheCurrentOperatorOnly) {
  Open();
  std::vector<std::string> operator1;
  for (int row = 8; row <= 20; ++row)
    operator1.push_back(Value(row, 1));
  // Output level of operator 2: 00 down to 63, then back up.
  Press({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right"});
  ASSERT_EQ(Current(), (Lit{10, 2}));
  Press({"PgDn"});
  EXPECT_EQ(Value(14, 2), "63      ");
  for (int row = 8; row <= 20; ++row)
    EXPECT_EQ(Value(row, 1), operator1[static_cast<std::size_t>(row - 8)]) << row;
  // The scaling bits of the same byte stay.
  EXPECT_EQ(Value(13, 2), "None    ");
  Press({"PgUp"});
  EXPECT_EQ(Value(14, 2), "00      ");
  // Multiply of operator 1: a half, then 15; the wider value's end erased
  // when it comes back to a half.
  Press({"Left", "Up", "Up"});
  ASSERT_EQ(Current(), (Lit{8, 1}));
  Press({"PgDn"});
  EXPECT_EQ(Value(12, 1), "\xAB       ");
  Press({"PgDn"});
  EXPECT_EQ(Value(12, 1), "15      ");
  Press({"PgUp"});
  EXPECT_EQ(Value(12, 1), "\xAB       ");
  // The wave form of operator 2, painted on both of its rows.
  Press({"Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "PgUp"});
  ASSERT_EQ(Current(), (Lit{15, 2}));
  EXPECT_EQ(host_.Attr(62, 20), 0x30);
  EXPECT_EQ(host_.Attr(65, 20), 0x30);
  EXPECT_EQ(host_.Attr(66, 20), 0x1B);
  EXPECT_EQ(host_.Text(62, 19, 4), "\xD2\xD4\xD6\xD6");
  EXPECT_EQ(host_.Text(62, 20, 4), "    ");
  EXPECT_EQ(host_.Text(32, 19, 4), kSineUpper);
  // Algorithm and feedback belong to the voice.
  Press({"Down", "Down", "PgDn", "Down", "PgUp", "PgUp"});
  EXPECT_EQ(host_.Text(24, 5, 30), "Additive synthesis            ");
  EXPECT_EQ(host_.Text(24, 6, 1), "2");
}

TEST_F(VoiceEditor, TheNameIsAlwaysTenCharacters) {
  Open();
  Press({"Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace",
         "Backspace", "Down"});
  EXPECT_EQ(Current(), (Lit{2, 0}));
  EXPECT_EQ(host_.Text(24, 4, 10), Blanks(10));
  for (int x = 24; x <= 33; ++x)
    EXPECT_EQ(host_.Attr(x, 4), 0x1E) << x;
  Press({"Up"});
  host_.Text("Bass");
  Press({"Down"});
  EXPECT_EQ(host_.Text(24, 4, 11), "Bass       ");
  // Back in the name, the cursor stands where it was left.
  Press({"Up"});
  EXPECT_EQ(host_.Cursor().column + 1, 28);
  // Hot keys do not act while the name is edited.
  Press({"F2", "F5", "#F3"});
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(ScreenLog().empty());
  EXPECT_EQ(Current(), (Lit{1, 0}));
}

TEST_F(VoiceEditor, HotKeysActInTheValueFieldsAndShiftF3DoesNothing) {
  StartProgram();
  Peek([] {
    SongLength = 1;
    return 0;
  });
  Press({"#F3", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "PgUp"});
  ASSERT_EQ(Value(12, 1), "2       ");
  Press({"#F3"});
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Value(12, 1), "2       ") << "the editor was not opened afresh";
  EXPECT_EQ(Current(), (Lit{8, 1}));
  Press({"F5"});
  EXPECT_EQ(Peek([] { return Playing; }), 1);
  EXPECT_TRUE(Shown());
  Press({"F2"});
  EXPECT_EQ(ScreenLog(), std::vector<int>{2});
}

TEST_F(VoiceEditor, EscRestoresTheScreenAndReopeningStartsFromSilence) {
  StartProgram();
  const auto menu = host_.Screen().cells;
  Press({"#F3"});
  const auto opening = host_.Screen().cells;
  host_.Text("X");
  Press({"Down", "PgUp", "Down", "Down", "Right", "PgDn", "Esc"});
  EXPECT_EQ(host_.Screen().cells, menu);
  Press({"#F3"});
  EXPECT_EQ(host_.Screen().cells, opening);
}

}  // namespace
