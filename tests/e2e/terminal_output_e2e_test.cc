// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal host's own output over many frames, in tmux: whatever the
// terminal showed before, and however the picture got there (cells, colours
// and attributes changed one by one, rows scrolled), it ends up showing what
// a full redraw of the same screen shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/cell_names.h"
#include "engine/song.h"
#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "tests/e2e/settled_screen.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using e2e::SessionOptions;
using e2e::StyledCell;
using e2e::TmuxSession;
using Picture = std::vector<std::vector<StyledCell>>;

// The same characters, colours and attributes in every cell. The foreground
// of a blank is not seen (unless in reverse video), so it is not compared;
// nor are the colours of blanks at the end of a row that tmux leaves out of
// its capture (cleared ones, not written ones: their colours are not told).
void ExpectSamePicture(const Picture& seen, const Picture& expected) {
  ASSERT_EQ(seen.size(), expected.size());
  int differences = 0;
  for (std::size_t row = 0; row < seen.size(); ++row) {
    const std::size_t width = std::max(seen[row].size(), expected[row].size());
    for (std::size_t column = 0; column < width; ++column) {
      if (column >= seen[row].size() || column >= expected[row].size()) {
        const auto& present = column < seen[row].size() ? seen[row] : expected[row];
        if (present[column].text == " " && !present[column].reverse) continue;
      }
      StyledCell blank;
      blank.text = " ";
      const StyledCell& a = column < seen[row].size() ? seen[row][column] : blank;
      const StyledCell& b = column < expected[row].size() ? expected[row][column] : blank;
      const bool foreground_seen = a.text != " " || a.reverse;
      const bool same = a.text == b.text && a.background == b.background && a.bold == b.bold &&
                        a.dim == b.dim && a.blink == b.blink && a.reverse == b.reverse &&
                        (!foreground_seen || a.foreground == b.foreground);
      if (same || ++differences > 10) continue;
      ADD_FAILURE() << "row " << row + 1 << " column " << column + 1 << ": \"" << a.text << "\" fg "
                    << a.foreground << " bg " << a.background << " bold " << a.bold << " blink "
                    << a.blink << " reverse " << a.reverse << ", expected \"" << b.text << "\" fg "
                    << b.foreground << " bg " << b.background << " bold " << b.bold << " blink "
                    << b.blink << " reverse " << b.reverse;
    }
  }
  EXPECT_EQ(differences, 0);
}

struct TerminalCase {
  const char* term;
  int width = 80;
  int height = 25;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
  *os << c.term << " " << c.width << "x" << c.height;
}

class ChurnedDemoTest : public testing::TestWithParam<TerminalCase> {};

// terminal_host_demo --churn draws eighty random screens first, then its
// known one: the same picture as the demo that draws only the known one.
void ExpectChurnedLikeFresh(TmuxSession& fresh, const SessionOptions& options) {
  fresh.Start({QM_DEMO_PATH}, options);
  ASSERT_TRUE(fresh.WaitForText("Terminal host demo"));
  ASSERT_TRUE(e2e::DemoSettled(fresh));
  TmuxSession churned;
  churned.Start({QM_DEMO_PATH, "--churn=80"}, options);
  ASSERT_TRUE(churned.WaitForText("Terminal host demo"));
  ASSERT_TRUE(e2e::DemoSettled(churned));
  ExpectSamePicture(churned.CaptureCells(), fresh.CaptureCells());
  EXPECT_EQ(churned.Cursor(), fresh.Cursor());
}

TEST_P(ChurnedDemoTest, EndsWithThePictureOfAFreshStart) {
  SessionOptions options;
  options.term = GetParam().term;
  options.width = GetParam().width;
  options.height = GetParam().height;
  TmuxSession fresh;
  ExpectChurnedLikeFresh(fresh, options);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ChurnedDemoTest,
                         testing::Values(TerminalCase{"tmux-256color"},
                                         TerminalCase{"xterm-256color"}, TerminalCase{"screen"},
                                         TerminalCase{"xterm-mono"}, TerminalCase{"linux"},
                                         TerminalCase{"tmux-256color", 100, 30},
                                         TerminalCase{"xterm-256color", 100, 30}));

// A terminal whose moves are unsafe with attributes on (no msgr) is drawn
// by curses, as before the host wrote its own output; curses too ends at the
// picture of a fresh start.
TEST(ChurnedDemoTest, EndsWithThePictureOfAFreshStartWhereCursesDraws) {
  TmuxSession fresh;
  const std::filesystem::path terminfo = fresh.Directory() / "terminfo";
  const std::string source = "qm-nomsgr|tmux-256color without msgr,\n\tmsgr@, use=tmux-256color,\n";
  qm_test::WriteFile(fresh.Directory() / "qm-nomsgr.src",
                     std::vector<std::uint8_t>(source.begin(), source.end()));
  const e2e::RunResult compiled = e2e::RunCommand(
      {"tic", "-x", "-o", terminfo.string(), (fresh.Directory() / "qm-nomsgr.src").string()});
  if (compiled.status != e2e::ExitStatus{0, 0}) GTEST_SKIP() << "tic: " << compiled.err;
  SessionOptions options;
  options.term = "qm-nomsgr";
  options.env = {{"TERMINFO", terminfo.string()}};
  ExpectChurnedLikeFresh(fresh, options);
}

// The nine-channel song of the output benchmark, in a file: a note or a
// note-off in every cell, voices that differ, speed 6.
std::vector<std::uint8_t> BusySong() {
  auto song = NewSongImage();
  song->length = 4;
  song->speed = 6;
  for (int v = 0; v < 4; ++v) {
    VoiceRecord& voice = song->voices[static_cast<std::size_t>(v)];
    voice.registers = {0x01, 0x01, 0x10, 0x00, 0xF2, 0xF4, 0x24, 0x46, 0, 0, 0x06, 0x00, 0x00};
    voice.Reg(1) = static_cast<std::uint8_t>(0x01 + v);
    voice.Reg(11) = static_cast<std::uint8_t>(v * 2);
  }
  for (int p = 0; p < 4; ++p) {
    for (int l = 0; l < kLinesPerPattern; ++l) {
      for (int c = 1; c <= kChannelCount; ++c) {
        const int n = (l * 7 + c * 5 + p * 3) % 100;
        song->NoteAt(p, l, c) = static_cast<std::uint8_t>(n < 96 ? n + 1 : kNoteOff);
        if (l % 8 == 0)
          song->CommandAt(p, l, c) =
              static_cast<std::uint8_t>(kFirstVoiceCommand + (c + l / 8) % 4);
      }
    }
  }
  return SerializeSong(*song);
}

// The picture without the status line's speed digits, which the tests
// change to see the ticks (settled_screen.h).
Picture WithoutTheSpeed(Picture picture) {
  if (picture.size() >= 24 && picture[23].size() >= 71) {
    for (const std::size_t column : {69u, 70u})
      picture[23][column].text = "#";
  }
  return picture;
}

class TraceScreenTest : public testing::TestWithParam<const char*> {};

// 45 lines of trace mode (some four seconds, 240 frames), then F8: the menu
// over what trace mode left. A resize makes the host draw it all afresh; the
// picture must not change.
TEST_P(TraceScreenTest, ShowsAfterManyFramesWhatAFullRedrawShows) {
  TmuxSession tmux;
  const std::filesystem::path dir = tmux.Directory() / "songs";
  std::filesystem::create_directory(dir);
  qm_test::WriteFile(dir / "busy.qvm", BusySong());
  SessionOptions options;
  options.term = GetParam();
  options.cwd = dir;
  tmux.Start({QM_EDITOR_PATH, "--no-audio", "busy.qvm"}, options);
  ASSERT_TRUE(tmux.WaitForText("[Pattern Data:]"));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    const auto rows = tmux.Capture();
    const int line = std::atoi(e2e::Columns(rows, 23, 48, 2).c_str());
    const int pattern = std::atoi(e2e::Columns(rows, 24, 48, 2).c_str());
    return line >= 45 || pattern > 0;
  }));
  tmux.SendKeys({"F8"});
  ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));
  // The meters fall for another 48 ticks after the stop: until they are
  // down, the picture changes.
  ASSERT_TRUE(e2e::WaitUntil([&] {
    const auto rows = tmux.Capture();
    for (int row = 4; row <= 9; ++row) {
      for (int channel = 1; channel <= 9; ++channel) {
        if (e2e::Columns(rows, row, 50 + 2 * channel, 1) != " ") return false;
      }
    }
    return true;
  }));
  ASSERT_TRUE(e2e::MenuSettled(tmux, 6));
  const Picture drawn_bit_by_bit = WithoutTheSpeed(tmux.CaptureCells());

  tmux.Resize(81, 25);
  tmux.Resize(80, 25);
  ASSERT_TRUE(e2e::MenuSettled(tmux, 7));  // a frame after the full redraw
  ExpectSamePicture(WithoutTheSpeed(tmux.CaptureCells()), drawn_bit_by_bit);

  tmux.SendKeys({"M-x"});
  EXPECT_TRUE(tmux.WaitForExit().has_value());
}

INSTANTIATE_TEST_SUITE_P(Terminals, TraceScreenTest,
                         testing::Values("tmux-256color", "xterm-256color", "screen"));

}  // namespace
