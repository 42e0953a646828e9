// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "engine/engine_init.h"
#include "engine/player.h"
#include "engine/song.h"
#include "patterns/help.h"
#include "platform/headless_host.h"
#include "shell/dispatch.h"
#include "shell/start_values.h"
#include "tests/support/shell_fixture.h"
#include "tui/console.h"

namespace {

using qm_test::Peek;

struct Page {
  // The small p, b and c have to reach the same pages as the capitals shown in the legend.
  const char* key;
  std::vector<std::string> lines;
};

// The pages as the help shows them, in code page 437.
const Page kPages[] = {
    {"Enter",
     {"                  Pattern edittor:", "",
      "This is where you enter your music sequences. Check",
      "the additional help screens about the keys to use.",
      "Jump to other programm sections using:", "", "               [F3]  Voice selector",
      "               [F4]  Song composer/edittor", "               [F9]  Load .QVM",
      "               [F10] Save .QVM"}},
    {"p",
     {"                  Playing keys:", "", "             [F5]  Play song",
      "             [F6]  Play current pattern", "             [#F6] Play from cursor",
      "             [F7]  Go into trace mode", "             [F8]  Stop playing",
      "             [<]   Decrease speed", "             [>]   Increase speed"}},
    {"E",
     {"                  Editting keys:", "", "     [Arrow] move cursor     [tone] place a tone",
      "     [PgUp]  16 lines up     [.]    clear tone",
      "     [PgDn]  16 lines down   [O]    place 'OFF'",
      "     [Home]  move to top     [[]    octave -1",
      "     [End]   move to bottom  []]    octave +1",
      "     [Del]  delete line      [-]    pattern -1",
      "     [Ins]  insert line      [+]    pattern +2"}},
    {"b",
     {"                  Block control:", "", "       [Alt-B] mark begin    [Alt-C] copy",
      "       [Alt-E] mark end      [Alt-P] paste",
      "       [Alt-L] mark line     [Alt-O] overwrite",
      "       [Alt-T] mark pattern  [Alt-Z] zip/clear", "       [Alt-U] unmark"}},
    {"c",
     {"                  Music commands:", "", "   Key \xB3 Display \xB3 Discription",
      "   \xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5" + std::string(31, '\xC4'),
      "    B  \xB3   BRK   \xB3 Break pattern, -> next pattern",
      "    H  \xB3   HLT   \xB3 Music stops/loops here",
      "    V  \xB3   Vxx   \xB3 Set volume (0-63)",
      "    I  \xB3   Ixx   \xB3 Select a voice (0-31)", "    U  \xB3   Uxx   \xB3 Porta up (0-15)",
      "    D  \xB3   Dxx   \xB3 Prota down (0-15)"}},
};

class PatternHelp : public ::testing::Test {
 protected:
  // A screen with marks and every live display on opens the help, then
  // waits for one more key.
  void OpenHelp() {
    host_.Start([this] {
      InitEngineState();
      NewSong();
      InitShellStartValues();
      SongLength = 1;
      ResetConsole();
      TextAttr = 0x2A;
      // Window counts cells from 1 and WindowCorners from 0, so these corners come back as 2, 2,
      // 39, 11 once the help has restored them.
      Window(3, 3, 40, 12);
      ClrScr();
      Write("the editor");
      MetersOn = VoicesViewOn = TraceOn = 1;
      // Copied after the last write and before the help draws, so this is the picture that Esc
      // must bring back.
      under_ = pc::ScreenMemory();
      ShowPatternHelp();
      after_window_ = CurrentWindow();
      after_attr_ = TextAttr;
      // Holds the program after the help has closed, so the restored screen can still be compared
      // before the program ends.
      ReadKey();
    });
    ASSERT_TRUE(host_.WaitForKeyWait());
  }
  // Compares rows 6 to 15 over columns 15 to 68. Short pages are padded with blanks, so text left
  // over from a longer page fails. A line may have at most 54 characters, or the padding count
  // would wrap around.
  void ExpectPage(const Page& page) {
    SCOPED_TRACE(page.key);
    for (int i = 0; i < 10; ++i) {
      const std::string line = i < static_cast<int>(page.lines.size()) ? page.lines[i] : "";
      EXPECT_EQ(host_.Text(15, 6 + i, 54), line + std::string(54 - line.size(), ' ')) << 6 + i;
      for (int x = 15; x <= 68; ++x)
        ASSERT_EQ(host_.Attr(x, 6 + i), 0x17) << x << "," << 6 + i;
    }
  }
  std::array<int, 3> Flags() {
    return Peek([] { return std::array<int, 3>{MetersOn, VoicesViewOn, TraceOn}; });
  }

  pc::HeadlessHost host_;
  std::array<std::uint8_t, pc::kScreenBytes> under_{};
  WindowCorners after_window_;
  std::uint8_t after_attr_ = 0;
};

TEST_F(PatternHelp, ShowsTheFrameTheLegendAndTheFirstPage) {
  OpenHelp();
  EXPECT_EQ(host_.Text(12, 5, 58), "\xDB" + std::string(56, '\xDF') + "\xDB");
  EXPECT_EQ(host_.Text(12, 20, 58), "\xDB" + std::string(56, '\xDC') + "\xDB");
  EXPECT_EQ(host_.Text(12, 16, 58), "\xDB" + std::string(56, '\xC4') + "\xDB");
  EXPECT_EQ(host_.Text(15, 17, 43), "Keys : [Esc]   Outahere        [E] Editting");
  EXPECT_EQ(host_.Text(15, 18, 48), "       [Enter] Pattern help    [B] Block control");
  EXPECT_EQ(host_.Text(15, 19, 47), "       [P]     Playing keys    [C] Command help");
  // The key names in yellow, the rest of the legend in light cyan.
  const struct {
    // The first cell of a key name and its length. The text starts in column 15 and the E of Esc
    // is 8 characters in, which gives column 23.
    int x, y, n;
  } yellow[] = {{23, 17, 3}, {23, 18, 5}, {23, 19, 1}, {47, 17, 1}, {47, 18, 1}, {47, 19, 1}};
  for (const auto& k : yellow) {
    for (int i = 0; i < k.n; ++i)
      EXPECT_EQ(host_.Attr(k.x + i, k.y), 0x1E) << k.x + i << "," << k.y;
    EXPECT_EQ(host_.Attr(k.x - 1, k.y), 0x1B);
    EXPECT_EQ(host_.Attr(k.x + k.n, k.y), 0x1B);
  }
  ExpectPage(kPages[0]);
  EXPECT_FALSE(host_.Cursor().Visible());
  // OpenHelp switched these three on, so zeros show that the help turned them off.
  EXPECT_EQ(Flags(), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(PatternHelp, KeysChooseThePagesUpperCased) {
  OpenHelp();
  // The Enter page is already up, so the walk starts with another one, and each step has to
  // replace what is shown.
  for (const Page& page : {kPages[4], kPages[0], kPages[1], kPages[2], kPages[3], kPages[4]}) {
    host_.Press({page.key});
    ExpectPage(page);
  }
  // C picks the page that is already there, and the other three keys must leave it alone.
  host_.Press({"C", "x", "Up", "Space"});
  ExpectPage(kPages[4]);
}

TEST_F(PatternHelp, HotKeysDoNothingInside) {
  OpenHelp();
  host_.Press({"F5", "Alt-X", "F2", "Alt-1"});
  // F5 has not started the song, no other screen has been asked for, and channel 1 still holds 63
  // despite Alt-1.
  EXPECT_EQ(Peek([] { return std::tuple(Playing, NextScreen, ChannelOn[1]); }),
            std::tuple(0, 0, 63));
  EXPECT_FALSE(host_.Finished());
  ExpectPage(kPages[0]);
}

TEST_F(PatternHelp, EscRestoresTheScreenUnderItAndTheLiveDisplays) {
  OpenHelp();
  // Changing the page first shows that Esc goes back to the screen from before the help, not to
  // the page shown earlier.
  host_.Press({"c", "Esc"});
  EXPECT_EQ(host_.Screen().cells, under_);
  EXPECT_EQ(Flags(), (std::array<int, 3>{1, 1, 1}));
  // Answers the ReadKey that follows the help. The program fills in the window and attribute
  // compared below, so they are read once it has ended.
  host_.Key("x");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(after_window_, (WindowCorners{2, 2, 39, 11}));
  EXPECT_EQ(after_attr_, 0x2A);
}

}  // namespace
