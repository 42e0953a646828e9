// SPDX-License-Identifier: GPL-2.0-or-later
// Trace mode on the headless host: when it starts the song, its screen, the
// lines it shows around the played one, and the keys that leave it or not.
#include "patterns/trace_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "shell/dispatch.h"
#include "tests/patterns/pattern_screens.h"

namespace {

using qm_test::Peek;
using qm_test::Rule;
using qm_test::ScreenLog;

// A note in every cell of patterns 0 and 1, different on every line.
std::uint8_t NoteFor(int pattern, int line, int channel) {
  return static_cast<std::uint8_t>(1 + (pattern * 40 + line + channel) % 96);
}

void FillTwoPatterns() {
  SongLength = 2;
  for (int p = 0; p < 2; ++p) {
    for (int l = 0; l < kLinesPerPattern; ++l) {
      // Channels count from 1, while patterns and lines count from 0.
      for (int c = 1; c <= kChannelCount; ++c)
        NoteAt(p, l, c) = NoteFor(p, l, c);
    }
  }
}

// A trace row as it should read: the line number, "│", the nine notes.
std::string TraceRow(int pattern, int line) {
  std::string row = std::to_string(line / 10) + std::to_string(line % 10) + "│";
  for (int c = 1; c <= kChannelCount; ++c) {
    row += std::string(NoteName(NoteFor(pattern, line, c)));
    if (c < kChannelCount) row += " ";
  }
  return row;
}

class TraceMode : public qm_test::PatternScreens {
 protected:
  // The song is put in after the program has started, because one loaded at start-up begins to
  // play and opens trace mode without a key.
  void StartWithSong() {
    StartProgram();
    Peek([] {
      FillTwoPatterns();
      return 0;
    });
  }
  // Shows `line` as the played line at the next tick, without playing one.
  void ShowPlayLine(int line) {
    // The long countdown keeps the next tick from playing a line and moving PlayLine on. That tick
    // still runs the live displays, which draw the lines around the new position.
    Peek([=] {
      PlayLine = static_cast<std::uint8_t>(line);
      TickCountdown = 200;
      return 0;
    });
    host_.RunTicks(1);
  }
  // In the trace screen this cell belongs to the horizontal top border, so a vertical bar (0xB3)
  // here means that the menu is drawn.
  bool MenuShown() const { return host_.Char(3, 2) == 0xB3; }
};

TEST_F(TraceMode, AnEmptySongReturnsAtOnce) {
  StartProgram();
  // Row 9 would hold a trace line and part of the meter field if the trace screen had been drawn.
  const std::string row_nine = host_.Row(9);
  Press({"F7"});
  EXPECT_EQ(Peek([] { return std::tuple(Playing, TraceOn, MetersOn, VoicesViewOn); }),
            std::tuple(0, 0, 0, 0));
  EXPECT_EQ(host_.Row(9), row_nine);
  EXPECT_TRUE(MenuShown());
}

TEST_F(TraceMode, StartsTheSongAndDrawsItsScreen) {
  StartWithSong();
  Press({"F7"});
  EXPECT_EQ(Peek([] {
              return std::tuple(Playing, LoopPattern, PlayPattern, PlayLine, TraceOn, MetersOn,
                                VoicesViewOn, EditorLayout);
            }),
            std::tuple(1, 0, 0, 0, 1, 1, 1, 0));
  EXPECT_EQ(Utf8(1, 2, 80),
            "┌──┬─────────[Pattern Data:]───────────┬────────────[Output level:]" + Rule(12) + "┐");
  EXPECT_EQ(Utf8(1, 4, 40), "├──┼" + Rule(35) + "┤");
  EXPECT_EQ(Utf8(40, 12, 41), "├───────────[Current voices:]───────────┤");
  EXPECT_EQ(Utf8(1, 22, 80), "└──┴" + Rule(35) + "┴" + Rule(39) + "┘");
  for (int y = 3; y <= 21; ++y) {
    for (int x : {1, 40, 80}) {
      // These two rows have joints where a divider meets a border, so they are left out of the
      // search for plain bars.
      if (y == 4 || y == 12) continue;
      EXPECT_EQ(Utf8(x, y, 1), "│") << x << "," << y;
    }
  }
  for (int y : {2, 22})
    EXPECT_TRUE(AttrsAre(1, y, 80, 0x07));
  EXPECT_EQ(Utf8(1, 3, 40), "│Ln Ch1 Ch2 Ch3 Ch4 Ch5 Ch6 Ch7 Ch8 Ch9│");
  EXPECT_TRUE(AttrsAre(2, 3, 2, 0x0F));
  EXPECT_TRUE(AttrsAre(5, 3, 35, 0x0F));
  EXPECT_EQ(host_.Attr(4, 3), 0x07);
  // The meter field: dark grey dashes between the meters' red and green.
  for (int y = 4; y <= 9; ++y) {
    EXPECT_EQ(Utf8(50, y, 21), " - - - - - - - - - - ") << y;
    for (int x = 51; x <= 69; ++x) {
      // Odd columns hold the dashes. Even columns belong to the meters, red in rows 4 and 5 and
      // green in rows 6 to 9.
      const std::uint8_t attr = x % 2 == 1 ? 0x08 : y <= 5 ? 0x04 : 0x02;
      EXPECT_EQ(host_.Attr(x, y), attr) << x << "," << y;
    }
  }
  EXPECT_EQ(host_.Text(50, 10, 21), "  1 2 3 4 5 6 7 8 9  ");
  EXPECT_TRUE(AttrsAre(52, 10, 17, 0x0F));
  // The lines are there before the first tick, line 0 on red.
  for (int i = 0; i < 17; ++i)
    EXPECT_EQ(Utf8(2, 5 + i, 38), TraceRow(0, i)) << i;
  // The played line is white on red (0x4F) with its separator in light grey on red (0x47). The
  // line below has the same two text colours on black.
  EXPECT_TRUE(AttrsAre(2, 5, 2, 0x4F));
  EXPECT_EQ(host_.Attr(4, 5), 0x47);
  EXPECT_TRUE(AttrsAre(5, 5, 35, 0x4F));
  EXPECT_TRUE(AttrsAre(2, 6, 2, 0x0F));
  EXPECT_EQ(host_.Attr(4, 6), 0x07);
  EXPECT_TRUE(AttrsAre(5, 6, 35, 0x0F));
  EXPECT_TRUE(AttrsAre(41, 13, 39, 0x07));
}

TEST_F(TraceMode, LeavesALoopingPatternLooping) {
  StartWithSong();
  // F6 plays the pattern being edited. Choosing pattern 1 sets this apart from a song started
  // afresh, which would be at pattern 0.
  Peek([] {
    EditPattern = 1;
    return 0;
  });
  Press({"F6"});
  host_.RunTicks(40);
  const auto before = Peek([] { return std::tuple(LoopPattern, PlayPattern, PlayLine); });
  EXPECT_EQ(std::get<0>(before), 1);
  EXPECT_GT(std::get<2>(before), 0);
  Press({"F7"});
  // Equal values before and after show that F7 joined the running player and did not restart it.
  EXPECT_EQ(Peek([] { return std::tuple(LoopPattern, PlayPattern, PlayLine); }), before);
  EXPECT_EQ(Utf8(2, 5, 38), TraceRow(1, std::max(0, std::get<2>(before) - 8)));
}

TEST_F(TraceMode, ShowsSeventeenLinesAroundThePlayedLine) {
  StartWithSong();
  Press({"F7"});
  const struct {
    // The first line shown is played - 8, kept within 0 to 47. So 7 gives 0; 30 gives 22, with the
    // played line in the middle row; and 63 gives 47, with it in the last row, as 47 + 16 = 63.
    int played, first;
  } cases[] = {{0, 0},   {1, 0},   {7, 0},   {8, 0},   {9, 1},   {10, 2},
               {30, 22}, {54, 46}, {55, 47}, {56, 47}, {62, 47}, {63, 47}};
  for (const auto& c : cases) {
    ShowPlayLine(c.played);
    for (int i = 0; i < 17; ++i) {
      const int line = c.first + i;
      ASSERT_EQ(Utf8(2, 5 + i, 38), TraceRow(0, line)) << "played " << c.played << " row " << i;
      // The colour is checked on all 17 rows, so a red row left behind by the case before also
      // fails.
      ASSERT_TRUE(AttrsAre(2, 5 + i, 2, line == c.played ? 0x4F : 0x0F))
          << "played " << c.played << " row " << i;
    }
  }
}

TEST_F(TraceMode, F8StopsThePlayerAndLeaves) {
  StartWithSong();
  Press({"F7", "F8"});
  EXPECT_EQ(Peek([] { return std::tuple(Playing, TraceOn); }), std::tuple(0, 0));
  EXPECT_TRUE(MenuShown());
}

TEST_F(TraceMode, EscLeavesWithTheSongPlayingAndTheMetersOn) {
  StartWithSong();
  Press({"F7", "Esc"});
  // Esc switches off the line display alone; the player, the meters and the voices view carry on.
  EXPECT_EQ(Peek([] { return std::tuple(Playing, TraceOn, MetersOn, VoicesViewOn); }),
            std::tuple(1, 0, 1, 1));
  EXPECT_TRUE(MenuShown());
  // The trace screen stays under the menu.
  EXPECT_EQ(Utf8(40, 12, 3), "├──");
}

TEST_F(TraceMode, F7StaysAndF2GoesToTheEditorWithTheSongPlaying) {
  StartWithSong();
  Press({"F7"});
  // A cell that only a new drawing of the screen would touch.
  Peek([] {
    // This cell lies in the heading row, above the lines in rows 5 to 21 that follow the player,
    // so a moving song does not wipe out the X.
    pc::ScreenMemory()[pc::CellOffset(4, 3)] = 'X';
    return 0;
  });
  Press({"F7"});
  EXPECT_EQ(Peek([] { return std::tuple(TraceOn, NextScreen); }), std::tuple(1, 0));
  EXPECT_EQ(host_.Char(4, 3), 'X');
  EXPECT_FALSE(MenuShown());
  Press({"x", "Up"});
  EXPECT_EQ(Peek([] { return TraceOn; }), 1);
  Press({"F2"});
  EXPECT_EQ(Peek([] { return std::tuple(Playing, TraceOn, EditorLayout); }), std::tuple(1, 0, 1));
  EXPECT_TRUE(ScreenLog().empty());
}

TEST_F(TraceMode, F1PausesTheLinesUntilTheHelpCloses) {
  StartWithSong();
  Press({"F7", "F1"});
  EXPECT_EQ(Utf8(13, 6, 40), "                  Heeeeeeeeeeeeeeeelp!  ");
  EXPECT_EQ(Peek([] { return TraceOn; }), 0);
  const std::string under_help = Utf8(2, 21, 38);
  ShowPlayLine(30);
  EXPECT_EQ(Utf8(13, 6, 40), "                  Heeeeeeeeeeeeeeeelp!  ");
  EXPECT_EQ(Utf8(2, 21, 38), under_help);
  Press({"Enter"});
  EXPECT_EQ(Peek([] { return TraceOn; }), 1);
  // The same move now takes effect: 30 - 8 = 22 in the first row and 22 + 16 = 38 in the last.
  ShowPlayLine(30);
  EXPECT_EQ(Utf8(2, 5, 38), TraceRow(0, 22));
  EXPECT_EQ(Utf8(2, 21, 38), TraceRow(0, 38));
}

TEST_F(TraceMode, AltThreeGreysTheLabelOfMeterThree) {
  StartWithSong();
  Press({"F7", "Alt-3"});
  // The new colour appears when a tick redraws the labels, so a tick follows each key press. Label
  // c stands in column 50 + 2 * c, which is 56 for meter 3.
  host_.RunTicks(1);
  for (int c = 1; c <= 9; ++c)
    EXPECT_EQ(host_.Attr(50 + 2 * c, 10), c == 3 ? 0x08 : 0x0F) << c;
  Press({"Alt-3"});
  host_.RunTicks(1);
  EXPECT_EQ(host_.Attr(56, 10), 0x0F);
  EXPECT_EQ(host_.Char(56, 10), '3');
}

TEST_F(TraceMode, FollowsACommandLineSongAtStartUp) {
  // Changes one entry and keeps the others that SetUp installed. The table must be in place before
  // StartProgram, as the song is loaded during start-up.
  ScreenEntries screens = Screens();
  screens.LoadCommandLineSong = [] { FillTwoPatterns(); };
  SetScreenEntries(screens);
  StartProgram();
  EXPECT_EQ(Peek([] { return std::tuple(Playing, LoopPattern, PlayPattern, TraceOn); }),
            std::tuple(1, 0, 0, 1));
  EXPECT_EQ(Utf8(2, 5, 38), TraceRow(0, 0));
  EXPECT_FALSE(MenuShown());
  host_.RunTicks(9);  // the first line at the first tick, the next one 8 ticks on
  EXPECT_EQ(Peek([] { return int{PlayLine}; }), 2);
  EXPECT_TRUE(AttrsAre(2, 7, 2, 0x4F));
  Press({"Esc"});
  EXPECT_TRUE(MenuShown());
  EXPECT_TRUE(ScreenLog().empty());
}

}  // namespace
