// SPDX-License-Identifier: GPL-2.0-or-later
// The menu as the user sees it: the drop-downs, the moves, the speed keys,
// the item actions and the dispatcher, on the running program.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "shell/dispatch.h"
#include "tests/support/shell_fixture.h"

namespace {

using qm_test::Peek;
using qm_test::ScreenLog;

struct MenuLook {
  int column;
  std::vector<std::string> items;
};

const MenuLook kFile{3,
                     {"Load .QVM song    F9", "Save .QVM song   F10", "Load .MUS song      ",
                      "Load voice bank     ", "Output device       "}};
const MenuLook kPlaying{11,
                        {"Play song       F5", "Play pattern    F6", "Play cursor    #F6",
                         "Trace mode      F7", "Stop playing    F8"}};
const MenuLook kEditting{22,
                         {"Pattern editor   F2", "Voice selector   F3", "Voice editor    #F3",
                          "Choose & Test      ", "Song/Composer    F4"}};
const MenuLook kQuit{33, {"Quit now   Alt-X"}};

class Menu : public qm_test::ShellTest {
 protected:
  // The drop-down hangs from the bar at its column, item `selected` on black.
  void ExpectDropDown(const MenuLook& m, int selected) {
    SCOPED_TRACE("menu at column " + std::to_string(m.column));
    const int c = m.column;
    const int width = static_cast<int>(m.items[0].size()) + 2;
    EXPECT_EQ(host_.Char(c, 1), 0xB3);
    for (int i = 1; i <= static_cast<int>(m.items.size()); ++i) {
      EXPECT_EQ(host_.Text(c, i + 1, width + 2), "\xB3 " + m.items[i - 1] + " \xB3") << i;
      const std::uint8_t attr = i == selected ? 0x0F : 0x1F;
      for (int x = c + 1; x <= c + width; ++x)
        ASSERT_EQ(host_.Attr(x, i + 1), attr) << x << "," << i;
      EXPECT_EQ(host_.Attr(c, i + 1), 0x1F);
      EXPECT_EQ(host_.Attr(c + width + 1, i + 1), 0x1F);
    }
    const int bottom = static_cast<int>(m.items.size()) + 2;
    EXPECT_EQ(host_.Text(c, bottom, width + 2),
              "\xC0" + std::string(static_cast<std::size_t>(width), '\xC4') + "\xD9");
  }
  // No drop-down at that column: the main screen's background is there.
  void ExpectNoDropDown(const MenuLook& m) {
    EXPECT_NE(host_.Char(m.column, 2), 0xB3) << m.column;
    EXPECT_EQ(host_.Attr(m.column + 1, 2), 0x08) << m.column;
    EXPECT_EQ(host_.Char(m.column, 1), ' ') << m.column;
  }
  std::uint8_t Speed() {
    return Peek([] { return SongSpeed; });
  }
};

TEST_F(Menu, OpensOnFileItemOne) {
  StartProgram();
  ExpectDropDown(kFile, 1);
  EXPECT_EQ(host_.Text(4, 1, 4), "File");
}

TEST_F(Menu, UpAndDownWrapAndKeepTheDropDown) {
  StartProgram();
  Press({"Up"});
  ExpectDropDown(kFile, 5);
  Press({"Down"});
  ExpectDropDown(kFile, 1);
  Press({"Down", "Down"});
  ExpectDropDown(kFile, 3);
}

// After Up or Down the drop-down stays on the window stack and is drawn
// over; only a move to another menu restores the screen saved when it
// opened. The tick's speed digits tell the two apart: written after the
// drop-down opened, they stay until the old screen comes back.
TEST_F(Menu, UpAndDownDrawOverTheDropDownWhereOtherKeysRestoreTheScreenUnderIt) {
  StartProgram();  // the drop-down saved the screen before any tick: "00"
  Peek([] { return SongSpeed = 42; });
  host_.RunTicks(1);
  ASSERT_EQ(host_.Text(70, 24, 2), "42");
  Press({"Down"});
  EXPECT_EQ(host_.Text(70, 24, 2), "42") << "nothing restored after Down";
  ExpectDropDown(kFile, 2);
  Press({"Up"});
  EXPECT_EQ(host_.Text(70, 24, 2), "42") << "nothing restored after Up";
  Press({"Right"});
  EXPECT_EQ(host_.Text(70, 24, 2), "00") << "the screen saved when the drop-down opened";
  ExpectDropDown(kPlaying, 1);
}

TEST_F(Menu, LeftAndRightWrapAndKeepTheSelectedItem) {
  StartProgram();
  Press({"Down", "Down", "Right"});
  ExpectNoDropDown(kFile);
  ExpectDropDown(kPlaying, 3);
  Press({"Right"});
  ExpectDropDown(kEditting, 3);
  Press({"Right"});
  ExpectDropDown(kQuit, 1);
  Press({"Right"});
  ExpectDropDown(kFile, 1);  // lowered on the Quit menu, and kept
  Press({"Left"});
  ExpectDropDown(kQuit, 1);
  ExpectNoDropDown(kFile);
}

TEST_F(Menu, FromFileItemFiveTheQuitMenuSelectsItsOnlyItem) {
  StartProgram();
  Press({"Up", "Left"});
  ExpectDropDown(kQuit, 1);
  Press({"Down"});  // stays on "Quit now   Alt-X"
  ExpectDropDown(kQuit, 1);
  Press({"Up"});
  ExpectDropDown(kQuit, 1);
  Press({"Right"});
  ExpectDropDown(kFile, 1);
}

TEST_F(Menu, EscOpensQuitAndEnterThereEndsTheProgram) {
  StartProgram();
  Press({"Right", "Esc"});
  ExpectDropDown(kQuit, 1);
  ExpectNoDropDown(kPlaying);
  const auto screen = host_.Screen().cells;
  Press({"Esc"});
  EXPECT_EQ(host_.Screen().cells, screen);
  host_.Key("Enter");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 0);
}

TEST_F(Menu, LoadVoiceBankChangesNothing) {
  StartProgram();
  Press({"Down", "Down", "Down"});
  const auto screen = host_.Screen().cells;
  const auto bank = Peek([] { return BankVoices; });
  Press({"Enter"});
  EXPECT_EQ(host_.Screen().cells, screen);
  EXPECT_EQ(Peek([] { return BankVoices; }), bank);
  EXPECT_TRUE(ScreenLog().empty());
  ExpectDropDown(kFile, 4);
}

TEST_F(Menu, SpeedKeysStopAtTheirLimits) {
  StartProgram();
  EXPECT_EQ(Speed(), 8);
  Press({",", "<"});
  EXPECT_EQ(Speed(), 10);
  for (int i = 0; i < 89; ++i)
    host_.Key(i % 2 ? "," : "<");
  ASSERT_TRUE(host_.WaitForKeyWait());
  EXPECT_EQ(Speed(), 99);
  Press({",", "<"});
  EXPECT_EQ(Speed(), 99);
  for (int i = 0; i < 98; ++i)
    host_.Key(i % 2 ? "." : ">");
  ASSERT_TRUE(host_.WaitForKeyWait());
  EXPECT_EQ(Speed(), 1);
  Press({".", ">"});
  EXPECT_EQ(Speed(), 1);
}

TEST_F(Menu, F1ShowsTheHelp) {
  StartProgram();
  Press({"F1"});
  EXPECT_EQ(ScreenLog(), std::vector<int>{qm_test::kHelpLog});
  Press({"Esc"});
  ExpectDropDown(kFile, 1);
}

TEST_F(Menu, F2RunsThePatternEditorAtOnceAndItsF3TheVoiceSelector) {
  StartProgram();
  Press({"F2"});
  EXPECT_EQ(ScreenLog(), std::vector<int>{2});
  // The drop-down was removed before the editor ran.
  ExpectNoDropDown(kFile);
  Press({"F3"});
  EXPECT_EQ(ScreenLog(), (std::vector<int>{2, 3}));
  ExpectNoDropDown(kFile);
  Press({"Esc"});
  ExpectDropDown(kFile, 1);
  EXPECT_EQ(Peek([] { return NextScreen; }), 0);
}

TEST_F(Menu, AltXQuitsFromAScreen) {
  StartProgram();
  Press({"F7"});
  EXPECT_EQ(ScreenLog(), std::vector<int>{7});
  host_.Key("Alt-X");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 0);
}

TEST_F(Menu, DialogsReturnToTheMenu) {
  StartProgram();
  Press({"F4"});
  // A hot key inside a dialog does not lead on: the dialog goes back.
  Press({"F2"});
  EXPECT_EQ(ScreenLog(), std::vector<int>{4});
  ExpectDropDown(kFile, 1);
  Press({"F9", "F2"});
  Press({"F10", "x"});
  EXPECT_EQ(ScreenLog(), (std::vector<int>{4, 9, 10}));
  ExpectDropDown(kFile, 1);
}

struct PlayState {
  std::uint8_t playing, loop, pattern;
  friend bool operator==(const PlayState&, const PlayState&) = default;
};

struct ItemCase {
  int menu;  // 1..4
  int item;  // 1..5
  std::vector<int> log;
  PlayState play;  // after Enter, from a song of 4 patterns edited at pattern 2
};

const ItemCase kItemCases[] = {
    {1, 1, {9}, {0, 0, 0}}, {1, 2, {10}, {0, 0, 0}}, {1, 3, {qm_test::kImportLog}, {0, 0, 0}},
    {1, 4, {}, {0, 0, 0}},  {2, 1, {}, {1, 0, 0}},   {2, 2, {}, {1, 1, 2}},
    {2, 3, {}, {1, 0, 2}},  {2, 4, {7}, {0, 0, 0}},  {3, 1, {2}, {0, 0, 0}},
    {3, 2, {3}, {0, 0, 0}}, {3, 3, {13}, {0, 0, 0}}, {3, 4, {qm_test::kTestVoicesLog}, {0, 0, 0}},
    {3, 5, {4}, {0, 0, 0}},
};

class MenuItems : public Menu, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(MenuItems, EnterRunsTheItemsAction) {
  const ItemCase& c = GetParam();
  StartProgram();
  Peek([] {
    SongLength = 4;
    EditPattern = 2;
    return 0;
  });
  for (int i = 1; i < c.menu; ++i)
    host_.Key("Right");
  for (int i = 1; i < c.item; ++i)
    host_.Key("Down");
  Press({"Enter"});
  EXPECT_EQ(ScreenLog(), c.log);
  EXPECT_EQ(Peek([] { return PlayState{Playing, LoopPattern, PlayPattern}; }), c.play);
  EXPECT_FALSE(host_.Finished());
}

INSTANTIATE_TEST_SUITE_P(EveryItem, MenuItems, ::testing::ValuesIn(kItemCases),
                         [](const auto& test_info) {
                           return "Menu" + std::to_string(test_info.param.menu) + "Item" +
                                  std::to_string(test_info.param.item);
                         });

TEST_F(Menu, StopPlayingStopsTheSong) {
  StartProgram();
  Peek([] {
    SongLength = 1;
    return 0;
  });
  Press({"F5"});
  EXPECT_EQ(Peek([] { return Playing; }), 1);
  Press({"Right", "Up", "Enter"});
  EXPECT_EQ(Peek([] { return Playing; }), 0);
}

TEST_F(Menu, QuitNowEndsTheProgram) {
  StartProgram();
  Press({"Left"});
  host_.Key("Enter");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 0);
}

TEST_F(Menu, MetersAndVoiceViewOfTheLastScreenKeepRunningUnderTheMenu) {
  ScreenEntries screens = qm_test::StandInScreens();
  screens.RunPatternEditor = [] {
    MetersOn = VoicesViewOn = TraceOn = 1;
    NextScreen = kNoScreen;
  };
  SetScreenEntries(screens);
  StartProgram();
  Press({"F2"});
  // The menu's next round pushes with (2, 1, 2): only the trace view goes off.
  EXPECT_EQ(Peek([] {
              return std::array<int, 3>{MetersOn, VoicesViewOn, TraceOn};
            }),
            (std::array<int, 3>{1, 1, 0}));
}

}  // namespace
