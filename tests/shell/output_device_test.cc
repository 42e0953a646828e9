// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "tests/support/shell_fixture.h"

namespace {

using qm_test::Peek;

class OutputDevice : public qm_test::ShellTest {
 protected:
  void OpenDialog() {
    StartProgram();
    Press({"Down", "Down", "Down", "Down", "Enter"});
  }
  std::uint16_t Port() {
    return Peek([] { return OplPortBase; });
  }
  // The highlighted option: its row across the whole interior on cyan.
  int Highlighted() {
    int found = 0;
    for (int option = 1; option <= 3; ++option) {
      const int row = 7 + option;
      int lit = 0;
      for (int x = 20; x <= 59; ++x)
        lit += host_.Attr(x, row) == 0x30 ? 1 : 0;
      EXPECT_TRUE(lit == 0 || lit == 40) << "row " << row;
      if (lit == 40) {
        EXPECT_EQ(found, 0) << "two rows lit";
        found = option;
      }
    }
    return found;
  }
  bool DialogShown() { return host_.Text(28, 7, 23) == "[Select output device:]"; }
};

TEST_F(OutputDevice, DrawsTheBoxTheOptionsAndTheExplanation) {
  OpenDialog();
  const std::vector<std::pair<int, std::string>> rows = {
      {7, "\xDA" + std::string(8, '\xC4') + "[Select output device:]" + std::string(9, '\xC4') +
              "\xBF"},
      {8, "\xB3" + std::string(10, ' ') + "AdLib or Compatible" + std::string(11, ' ') + "\xB3"},
      {9,
       "\xB3" + std::string(7, ' ') + "SoundBlaster on port 220h" + std::string(8, ' ') + "\xB3"},
      {10,
       "\xB3" + std::string(7, ' ') + "SoundBlaster on port 240h" + std::string(8, ' ') + "\xB3"},
      {11, "\xC3" + std::string(40, '\xC4') + "\xB4"},
      {12, "\xB3 Select the SoundBlaster if you have a  \xB3"},
      {13, "\xB3 SB <AND> another AdLib compatible card \xB3"},
      {14, "\xB3 (like a GUS,  you'll hear zip from the \xB3"},
      {15, "\xB3 AdLib on the SB unless you choose this \xB3"},
      {16, "\xB3 option).  If no other card is present, \xB3"},
      {17, "\xB3 choosing AdLib will work ok.           \xB3"},
      {18, "\xC0" + std::string(40, '\xC4') + "\xD9"},
  };
  for (const auto& [row, text] : rows)
    EXPECT_EQ(host_.Text(19, row, 42), text) << row;
  EXPECT_EQ(host_.Attr(30, 8), 0x30);
  EXPECT_EQ(host_.Attr(27, 9), 0x1E);
  EXPECT_EQ(host_.Attr(19, 9), 0x1B);
  EXPECT_EQ(host_.Attr(21, 13), 0x1B);
  EXPECT_EQ(Highlighted(), 1);
}

TEST_F(OutputDevice, ThePortChangesAtEveryMoveAndTheMovesWrap) {
  OpenDialog();
  host_.EnablePortLog(true);
  const std::pair<const char*, std::pair<int, std::uint16_t>> moves[] = {
      {"Down", {2, 0x228}}, {"Down", {3, 0x248}}, {"Down", {1, 0x388}},
      {"Up", {3, 0x248}},   {"Up", {2, 0x228}},   {"Up", {1, 0x388}},
  };
  for (const auto& [key, expected] : moves) {
    Press({key});
    EXPECT_EQ(Highlighted(), expected.first) << key;
    EXPECT_EQ(Port(), expected.second) << key;
  }
  // Nothing goes to the chip when the port changes.
  EXPECT_TRUE(host_.PortLog().empty());
}

TEST_F(OutputDevice, EscKeepsTheLastPortAndReopeningHighlightsIt) {
  OpenDialog();
  Press({"Down", "Esc"});
  EXPECT_EQ(Port(), 0x228);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(host_.Text(3, 6, 24), "\xB3 Output device        \xB3");
  Press({"Enter", "Down", "Enter"});
  EXPECT_EQ(Port(), 0x248);
  Press({"Enter"});
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(Highlighted(), 3);
}

TEST_F(OutputDevice, HotKeysWorkAndTheDialogStaysOpen) {
  OpenDialog();
  Peek([] {
    SongLength = 2;
    return 0;
  });
  Press({"F5"});
  EXPECT_EQ(Peek([] { return Playing; }), 1);
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(Highlighted(), 1);
  Press({"F1"});
  EXPECT_EQ(qm_test::ScreenLog(), std::vector<int>{qm_test::kHelpLog});
  Press({"x"});
  EXPECT_TRUE(DialogShown());
  // Plain keys other than Enter and Esc do nothing.
  Press({"a", "Down", "z"});
  EXPECT_EQ(Highlighted(), 2);
  EXPECT_EQ(Port(), 0x228);
}

}  // namespace
