// SPDX-License-Identifier: GPL-2.0-or-later
// Composing and following a song in a terminal, as a person would: the
// pattern editor, a melody with voice and volume commands, the pattern
// looping with the meters moving, then trace mode following it, and F8.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "tests/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;

constexpr int kRed = 1;

// Columns from..from + n - 1 (1-based) of a captured row, in UTF-8.
std::string Columns(const std::vector<std::string>& screen, int row, int from, int n) {
  const std::u32string cells = pc::DecodeUtf8(screen.at(static_cast<std::size_t>(row - 1)));
  std::string out;
  for (char32_t c : cells.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n)))
    pc::AppendUtf8(out, c);
  return out;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The number after "Played line    : " on the status line.
std::string PlayedLine(TmuxSession& tmux) {
  return Columns(tmux.Capture(), 23, 48, 2);
}

// The trace screen's row (5..21) with the played line's red background, or 0.
int RedTraceRow(TmuxSession& tmux) {
  const auto cells = tmux.CaptureCells();
  for (int row = 5; row <= 21; ++row) {
    if (cells.at(static_cast<std::size_t>(row - 1)).at(1).background == kRed) return row;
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
  // The last command typed is on screen: every key before it has been drawn.
  ASSERT_TRUE(tmux.WaitForRow(5, "│01│D-2V40"))  // 0-based
      << Columns(tmux.Capture(), 6, 1, 20);
  auto screen = tmux.Capture();
  EXPECT_EQ(Columns(screen, 5, 1, 10), "│00│C-2I01");
  EXPECT_EQ(Columns(screen, 6, 1, 10), "│01│D-2V40");
  EXPECT_EQ(Columns(screen, 12, 1, 10), "│07│OFF...");
  EXPECT_EQ(Columns(screen, 24, 10, 16), "Edit octave  : 2");

  // F6 loops the pattern: the played line moves on and channel 1's meter
  // rises.
  tmux.SendKeys({"F6"});
  EXPECT_TRUE(Eventually([&] { return PlayedLine(tmux) != "00"; }));
  EXPECT_TRUE(Eventually([&] { return MeterMoves(tmux, 69); }));
  const std::string seen = PlayedLine(tmux);
  EXPECT_TRUE(Eventually([&] { return PlayedLine(tmux) != seen; }));

  // Esc leaves the editor with the song playing; F7 follows it.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));
  tmux.SendKeys({"F7"});
  ASSERT_TRUE(tmux.WaitForText("[Pattern Data:]"));
  EXPECT_TRUE(tmux.WaitForText("[Current voices:]"));
  screen = tmux.Capture();
  EXPECT_EQ(Columns(screen, 3, 1, 40), "│Ln Ch1 Ch2 Ch3 Ch4 Ch5 Ch6 Ch7 Ch8 Ch9│");
  int red = 0;
  ASSERT_TRUE(Eventually([&] { return (red = RedTraceRow(tmux)) != 0; }));
  const int first_red = red;
  EXPECT_TRUE(Eventually([&] { return (red = RedTraceRow(tmux)) != 0 && red != first_red; }));
  EXPECT_TRUE(Eventually([&] { return MeterMoves(tmux, 52); }));
  // The notes typed are in the trace, once the lines shown start at line 0.
  EXPECT_TRUE(Eventually(
      [&] {
        const auto s = tmux.Capture();
        return Columns(s, 5, 2, 10) == "00│C-2 ..." && Columns(s, 12, 2, 6) == "07│OFF";
      },
      15s));

  // F8 stops the song and leaves trace mode for the menu.
  tmux.SendKeys({"F8"});
  ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));
  EXPECT_TRUE(Eventually([&] { return PlayedLine(tmux) == "00"; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(PlayedLine(tmux), "00");

  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(10s), 0);
}

}  // namespace
