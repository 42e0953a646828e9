// SPDX-License-Identifier: GPL-2.0-or-later
// The song name and composer dialog on the running program.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/player.h"
#include "engine/song.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

using qm_test::Peek;
using qm_test::ScreenLog;

std::string Field(const std::string& text) {
  return text + std::string(40 - text.size(), ' ');
}

class SongInfo : public voices_test::VoiceScreenTest {
 protected:
  void SetTexts(const std::string& name, const std::string& composer) {
    Peek([&] {
      SongName = name;
      SongComposer = composer;
      return 0;
    });
  }
  using Texts2 = std::pair<std::string, std::string>;
  Texts2 Texts() {
    return Peek([] { return std::pair(SongName.str(), SongComposer.str()); });
  }
  bool Shown() { return host_.Text(28, 11, 27) == "[Edit songname / composer:]"; }
  // The cursor as (column, row) on the screen.
  std::pair<int, int> Cursor() {
    const pc::CursorState c = host_.Cursor();
    EXPECT_TRUE(c.Visible());
    return {c.column + 1, c.row + 1};
  }
};

TEST_F(SongInfo, OpensWithBothTextsTrimmedAndTheCursorAfterTheName) {
  StartProgram();
  SetTexts("My song   ", "Someone  ");
  const auto menu = host_.Screen().cells;
  Press({"F4"});
  const std::string dashes13(13, '\xC4');
  EXPECT_EQ(host_.Text(14, 11, 55),
            "\xDA" + dashes13 + "[Edit songname / composer:]" + dashes13 + "\xBF");
  EXPECT_EQ(host_.Text(14, 12, 55), "\xB3 Songname : " + Field("My song") + " \xB3");
  EXPECT_EQ(host_.Text(14, 13, 55), "\xB3 Composer : " + Field("Someone") + " \xB3");
  EXPECT_EQ(host_.Text(14, 14, 55), "\xC0" + std::string(53, '\xC4') + "\xD9");
  EXPECT_EQ(Cursor(), std::pair(34, 12));
  for (int x : {14, 16, 25, 26, 67, 68})
    EXPECT_EQ(host_.Attr(x, 12), 0x1B) << x;
  for (int x = 27; x <= 66; ++x) {
    ASSERT_EQ(host_.Attr(x, 12), 0x30) << x;
    ASSERT_EQ(host_.Attr(x, 13), 0x1E) << x;
  }
  Press({"Esc"});
  EXPECT_EQ(host_.Screen().cells, menu);
}

TEST_F(SongInfo, EnterUpAndDownMoveToTheOtherFieldAndEscKeepsBothEdits) {
  StartProgram();
  SetTexts("Tune", "Me");
  Press({"F4"});
  host_.Text("1");
  Press({"Enter"});
  EXPECT_EQ(Cursor(), std::pair(29, 13));  // after "Me"
  for (int x = 27; x <= 66; ++x) {
    ASSERT_EQ(host_.Attr(x, 12), 0x1E) << x;
    ASSERT_EQ(host_.Attr(x, 13), 0x30) << x;
  }
  host_.Text("2");
  Press({"Enter"});
  EXPECT_EQ(Cursor().second, 12);
  host_.Text("3");
  Press({"Down"});
  EXPECT_EQ(Cursor().second, 13);
  host_.Text("4");
  Press({"Up"});
  EXPECT_EQ(Cursor().second, 12);
  // The cursor carried over from "Me2" (position 4): the 3 went in there.
  EXPECT_EQ(host_.Text(27, 12, 6), "Tun3e1");
  EXPECT_EQ(host_.Text(27, 13, 6), "Me24  ");
  // The texts go back only when the dialog closes, and then both.
  EXPECT_EQ(Texts(), Texts2("Tune", "Me"));
  Press({"Esc"});
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Texts(), Texts2("Tun3e1", "Me24"));
}

TEST_F(SongInfo, TheSharedCursorIsLoweredToTheEndOfAShorterText) {
  StartProgram();
  SetTexts("A fifteen chars", "Abcde");
  Press({"F4", "Left", "Left", "Left", "Left"});
  EXPECT_EQ(Cursor(), std::pair(27 + 11, 12));  // position 12
  Press({"Down"});
  EXPECT_EQ(Cursor(), std::pair(27 + 5, 13));  // position 6
  Press({"Up"});
  EXPECT_EQ(Cursor(), std::pair(27 + 5, 12));
}

TEST_F(SongInfo, TextsStopAtFortyCharacters) {
  StartProgram();
  Press({"F4"});
  host_.Text(std::string(35, 'x'));
  Press({"Enter"});
  host_.Text(std::string(35, 'y'));
  Press({"Esc"});
  EXPECT_EQ(Texts(),
            std::pair("Quavermill" + std::string(30, 'x'), "Kestrelix" + std::string(31, 'y')));
}

TEST_F(SongInfo, TypedTrailingBlanksAreKeptAndTrimmedAtTheNextOpening) {
  StartProgram();
  Press({"F4"});
  host_.Text("  ");
  Press({"Esc"});
  EXPECT_EQ(Texts().first, "Quavermill  ");
  Press({"F4"});
  EXPECT_EQ(Cursor(), std::pair(37, 12));  // after "Quavermill"
  Press({"End"});
  EXPECT_EQ(Cursor(), std::pair(37, 12));
  Press({"Esc"});
  EXPECT_EQ(Texts().first, "Quavermill");
}

TEST_F(SongInfo, FunctionKeysDoNothingWhileItIsOpen) {
  StartProgram();
  Peek([] {
    SongLength = 1;
    return 0;
  });
  Press({"F4"});
  const auto shown = host_.Screen().cells;
  Press({"F2", "F3", "F5", "F10", "#F3", "Alt-X", "PgUp", "Tab"});
  EXPECT_EQ(host_.Screen().cells, shown);
  EXPECT_TRUE(ScreenLog().empty());
  EXPECT_EQ(Peek([] { return Playing; }), 0);
  Press({"Esc"});
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(ScreenLog().empty());
  EXPECT_FALSE(host_.Finished());
}

}  // namespace
