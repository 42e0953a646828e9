// SPDX-License-Identifier: GPL-2.0-or-later
// Composing and following a song in a terminal, as a person would: the
// pattern editor, a melody with voice and volume commands, the pattern
// looping with the meters moving, then trace mode following it, and F8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/settled_screen.h"
#include "tests/e2e/tmux_session.h"

namespace {

using e2e::Columns;
using e2e::TmuxSession;

constexpr int kRed = 1;

// The number after "Played line    : " on the status line.
std::string PlayedLine(TmuxSession& tmux) {
  return Columns(tmux.Capture(), 23, 48, 2);
}

// The trace screen's row (5..21) with the played line's red background, or 0.
int RedTraceRow(TmuxSession& tmux) {
  const auto cells = tmux.CaptureCells();
  for (int row = 5; row <= 21 && row <= static_cast<int>(cells.size()); ++row) {
    const auto& cells_of_row = cells[static_cast<std::size_t>(row - 1)];
    if (cells_of_row.size() > 1 && cells_of_row[1].background == kRed) return row;
  }
  return 0;
}

// Whether any of the six meter cells of a column shows something.
bool MeterMoves(TmuxSession& tmux, int column) {
  const auto screen = tmux.Capture();
  for (int row = 4; row <= 9; ++row) {
    if (Columns(screen, row, column, 1) != " ") return true;
  }
  return false;
}

TEST(PatternsInATerminal, ComposeLoopFollowAndStop) {
  TmuxSession tmux;
  tmux.StartWatched({QM_EDITOR_PATH, "--no-audio"});
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));

  tmux.SendKeys({"F2"});
  ASSERT_TRUE(tmux.WaitForText("[Pattern Edittor:]"));
  // A melody in channel 1, a voice and a volume beside its first notes, an
  // OFF to end it.
  tmux.SendText("zxcvbnm");
  tmux.SendText("o");
  tmux.SendKeys({"Home", "Right"});
  tmux.SendText("i01v40");
  // The last command typed is on screen, and every key before it.
  ASSERT_TRUE(tmux.WaitForColumns(6, 1, "│01│D-2V40"));
  EXPECT_TRUE(tmux.WaitForColumns(5, 1, "│00│C-2I01"));
  EXPECT_TRUE(tmux.WaitForColumns(12, 1, "│07│OFF..."));
  EXPECT_TRUE(tmux.WaitForColumns(24, 10, "Edit octave  : 2"));

  // F6 loops the pattern: the played line moves on and channel 1's meter
  // rises.
  tmux.SendKeys({"F6"});
  EXPECT_TRUE(e2e::WaitUntil([&] { return PlayedLine(tmux) != "00"; }));
  EXPECT_TRUE(e2e::WaitUntil([&] { return MeterMoves(tmux, 69); }));
  const std::string seen = PlayedLine(tmux);
  EXPECT_TRUE(e2e::WaitUntil([&] { return PlayedLine(tmux) != seen; }));

  // Esc leaves the editor with the song playing; F7 follows it.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));
  tmux.SendKeys({"F7"});
  ASSERT_TRUE(tmux.WaitForText("[Pattern Data:]"));
  EXPECT_TRUE(tmux.WaitForText("[Current voices:]"));
  EXPECT_TRUE(tmux.WaitForColumns(3, 1, "│Ln Ch1 Ch2 Ch3 Ch4 Ch5 Ch6 Ch7 Ch8 Ch9│"));
  int red = 0;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (red = RedTraceRow(tmux)) != 0; }));
  const int first_red = red;
  EXPECT_TRUE(e2e::WaitUntil([&] { return (red = RedTraceRow(tmux)) != 0 && red != first_red; }));
  EXPECT_TRUE(e2e::WaitUntil([&] { return MeterMoves(tmux, 52); }));
  // The notes typed are in the trace, once the lines shown start at line 0.
  EXPECT_TRUE(e2e::WaitUntil([&] {
    const auto s = tmux.Capture();
    return Columns(s, 5, 2, 10) == "00│C-2 ..." && Columns(s, 12, 2, 6) == "07│OFF";
  }));

  // F8 stops the song and leaves trace mode for the menu; the played line
  // stays at 00 through the next sixteen ticks, more than a line takes at
  // the song's speed.
  tmux.SendKeys({"F8"});
  ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));
  EXPECT_TRUE(e2e::WaitUntil([&] { return PlayedLine(tmux) == "00"; }));
  EXPECT_TRUE(e2e::TicksRunInTheMenu(tmux, 8, 16));
  EXPECT_EQ(PlayedLine(tmux), "00");

  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
}

}  // namespace
