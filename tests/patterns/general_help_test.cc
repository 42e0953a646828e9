// SPDX-License-Identifier: GPL-2.0-or-later
// The general help, reached as the user reaches it: F1 in the menu and in
// the output device dialog.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/editor_state.h"
#include "patterns/help.h"
#include "shell/dispatch.h"
#include "tests/support/shell_fixture.h"

namespace {

using qm_test::Peek;

class GeneralHelp : public qm_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ScreenEntries screens = qm_test::StandInScreens();
    screens.ShowHelp = ShowHelp;
    // A screen that leaves the meters and the voice view on, as the pattern
    // editor does.
    screens.RunPatternEditor = [] {
      MetersOn = VoicesViewOn = TraceOn = 1;
      NextScreen = kNoScreen;
    };
    SetScreenEntries(screens);
  }
  std::array<int, 3> Flags() {
    return Peek([] { return std::array<int, 3>{MetersOn, VoicesViewOn, TraceOn}; });
  }
};

TEST_F(GeneralHelp, ShowsItsFrameAndTexts) {
  StartProgram();
  Press({"F1"});
  const std::string top = "\xDB" + std::string(60, '\xDF') + "\xDB";
  const std::string side = "\xDB" + std::string(60, ' ') + "\xDB";
  const std::string bottom = "\xDB" + std::string(60, '\xDC') + "\xDB";
  EXPECT_EQ(host_.Text(10, 5, 62), top);
  EXPECT_EQ(host_.Text(10, 20, 62), bottom);
  for (int y = 6; y <= 19; ++y) {
    EXPECT_EQ(host_.Char(10, y), 0xDB) << y;
    EXPECT_EQ(host_.Char(71, y), 0xDB) << y;
    for (int x = 10; x <= 71; ++x)
      ASSERT_EQ(host_.Attr(x, y), 0x1B) << x << "," << y;
  }
  EXPECT_EQ(host_.Attr(9, 12), 0x08);
  EXPECT_EQ(host_.Attr(72, 12), 0x08);
  const std::pair<int, std::string> where[] = {
      {6, "                  Heeeeeeeeeeeeeeeelp!"},
      {7, ""},
      {8, "Select a command from the menu try them and find it out."},
      {9, "Press F1 in the Pattern Edittor to find some assistance"},
      {10, "for the available keys. Any other place will pop up this"},
      {11, "message which won't give you much help."},
  };
  for (const auto& [y, text] : where) {
    EXPECT_EQ(host_.Text(13, y, 57), text + std::string(57 - text.size(), ' ')) << y;
  }
  EXPECT_EQ(host_.Text(13, 13, 57),
            std::string(9, ' ') + "   Well, some info on this program:" + std::string(13, ' '));
  EXPECT_EQ(host_.Text(22, 14, 48), std::string(48, ' '));
  // The credit lines and the closing line, inside their 48 columns.
  EXPECT_EQ(host_.Text(22, 15, 48), "    Written by the Quavermill developers.       ");
  const std::string size_line = host_.Text(22, 16, 48);
  EXPECT_EQ(size_line.substr(0, 4), "    ");
  EXPECT_GT(std::stoi(size_line.substr(4)), 1000) << size_line;
  EXPECT_NE(size_line.find(" lines of C++ source text."), std::string::npos) << size_line;
  EXPECT_EQ(host_.Text(22, 17, 15), "    Built with ");
  EXPECT_EQ(host_.Text(22, 18, 48), std::string(48, ' '));
  EXPECT_NE(host_.Text(22, 19, 48).find("Press any key"), std::string::npos);
  EXPECT_NE(host_.Text(22, 19, 48).find("Quavermill"), std::string::npos);
  for (int y = 15; y <= 19; ++y)
    EXPECT_EQ(host_.Char(69, y), ' ') << "column 48 stays free";
}

TEST_F(GeneralHelp, PausesTheLiveDisplaysAndRestoresTheScreen) {
  StartProgram();
  Press({"F2"});
  ASSERT_EQ(Flags(), (std::array<int, 3>{1, 1, 0}));
  const auto under = host_.Screen().cells;
  Press({"F1"});
  EXPECT_EQ(Flags(), (std::array<int, 3>{0, 0, 0}));
  Press({"q"});
  EXPECT_EQ(Flags(), (std::array<int, 3>{1, 1, 0}));
  EXPECT_EQ(host_.Screen().cells, under);
}

TEST_F(GeneralHelp, AnExtendedKeyClosesItAndDoesNothingElse) {
  StartProgram();
  const auto under = host_.Screen().cells;
  Press({"F1", "F9"});
  EXPECT_EQ(host_.Screen().cells, under);
  EXPECT_TRUE(qm_test::ScreenLog().empty());
  Press({"F1", "Alt-X"});
  EXPECT_FALSE(host_.Finished());
  EXPECT_EQ(host_.Screen().cells, under);
}

TEST_F(GeneralHelp, OpensOverTheDeviceDialogAndGivesItBack) {
  StartProgram();
  Press({"Up", "Enter", "Down"});
  const auto dialog = host_.Screen().cells;
  Press({"F1"});
  EXPECT_EQ(host_.Text(31, 6, 20), "Heeeeeeeeeeeeeeeelp!");
  Press({"Enter"});
  EXPECT_EQ(host_.Screen().cells, dialog);
}

}  // namespace
