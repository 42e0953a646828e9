// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal host's output, through terminal_host_demo in tmux: characters,
// the program's glyphs, colours, blink, the cursor, and terminal sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/e2e/settled_screen.h"
#include "tests/e2e/terminal_host_demo.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/program_glyphs.h"

namespace {

using e2e::SessionOptions;
using e2e::StyledCell;
using e2e::TmuxSession;

std::string Utf8(char32_t c) {
  std::string s;
  pc::AppendUtf8(s, c);
  return s;
}

// The demo's screen, 0-based rows and columns of the capture. Started once
// all of its first picture shows (two keys typed since have been drawn:
// the key row shows the second).
class DemoScreen {
 public:
  explicit DemoScreen(std::vector<std::string> args = {}, SessionOptions options = {}) {
    std::vector<std::string> command = {QM_DEMO_PATH};
    command.insert(command.end(), args.begin(), args.end());
    tmux_.Start(command, options);
    started_ = tmux_.WaitForText("Terminal host demo") && e2e::DemoSettled(tmux_);
  }
  bool Started() const { return started_; }
  TmuxSession& tmux() { return tmux_; }

  // The character shown for a code in the table of all codes.
  std::string CodeCell(const std::vector<std::vector<StyledCell>>& cells, int code) const {
    return cells[static_cast<std::size_t>(demo::kCodesRow - 1 + code / 32)]
                [static_cast<std::size_t>(code % 32)]
                    .text;
  }

 private:
  TmuxSession tmux_;
  bool started_ = false;
};

const StyledCell& At(const std::vector<std::vector<StyledCell>>& cells, int column, int row) {
  return cells.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

TEST(TerminalScreenTest, ShowsEveryCodeAsThePcShowsIt) {
  DemoScreen screen({"--no-glyphs"});
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(screen.CodeCell(cells, code),
              Utf8(pc::Cp437ToUnicode(static_cast<std::uint8_t>(code))))
        << "code " << code;
}

TEST(TerminalScreenTest, ShowsThePcsCharactersEvenInTheCLocale) {
  SessionOptions options;
  options.env = {{"LANG", "C"}, {"LC_ALL", "C"}};
  DemoScreen screen({"--no-glyphs"}, options);
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  for (const int code : {0x01, 0x10, 0xB3, 0xC9, 0xDB, 0x82})
    EXPECT_EQ(screen.CodeCell(cells, code),
              Utf8(pc::Cp437ToUnicode(static_cast<std::uint8_t>(code))))
        << "code " << code;
}

TEST(TerminalScreenTest, ShowsTheProgramsGlyphsAsLookAlikes) {
  DemoScreen screen;
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  for (std::size_t i = 0; i < qm_test::kProgramGlyphs.size(); ++i) {
    const int code = qm_test::kProgramGlyphs[i].code;
    EXPECT_EQ(screen.CodeCell(cells, code), Utf8(qm_test::kProgramGlyphLookAlikes[i].first))
        << "code " << code;
  }
  EXPECT_EQ(screen.CodeCell(cells, 0xDB), "█");  // not uploaded: its own character
}

TEST(TerminalScreenTest, ShowsPlainLookAlikesOnTheLinuxConsole) {
  SessionOptions options;
  options.term = "linux";
  DemoScreen screen({}, options);
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  for (std::size_t i = 0; i < qm_test::kProgramGlyphs.size(); ++i) {
    const int code = qm_test::kProgramGlyphs[i].code;
    EXPECT_EQ(screen.CodeCell(cells, code), Utf8(qm_test::kProgramGlyphLookAlikes[i].second))
        << "code " << code;
  }
}

// The terminal colour numbers of the PC's colours 0..15.
constexpr int kTerminalColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

TEST(TerminalScreenTest, ShowsSixteenForegroundsAndEightBackgroundsInThePcsOrder) {
  DemoScreen screen;
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const StyledCell& cell =
          At(cells, demo::kGridColumn + 2 * foreground, demo::kGridRow + background);
      EXPECT_EQ(cell.foreground, kTerminalColour[foreground]) << background << " " << foreground;
      EXPECT_EQ(cell.background, kTerminalColour[background]) << background << " " << foreground;
      EXPECT_FALSE(cell.bold);
    }
  }
}

TEST(TerminalScreenTest, ShowsBrightForegroundsAsBoldWithEightColours) {
  SessionOptions options;
  options.term = "screen";
  DemoScreen screen({}, options);
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const StyledCell& cell =
          At(cells, demo::kGridColumn + 2 * foreground, demo::kGridRow + background);
      EXPECT_EQ(cell.foreground, kTerminalColour[foreground & 7])
          << background << " " << foreground;
      EXPECT_EQ(cell.background, kTerminalColour[background]) << background << " " << foreground;
      EXPECT_EQ(cell.bold, foreground >= 8) << background << " " << foreground;
    }
  }
}

TEST(TerminalScreenTest, BlinksWhereTheAttributeSaysSo) {
  DemoScreen screen;
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  EXPECT_EQ(At(cells, 1, demo::kBlinkRow).text, "B");
  EXPECT_TRUE(At(cells, 1, demo::kBlinkRow).blink);
  EXPECT_TRUE(At(cells, 5, demo::kBlinkRow).blink);
  EXPECT_EQ(At(cells, 8, demo::kBlinkRow).text, "s");
  EXPECT_FALSE(At(cells, 8, demo::kBlinkRow).blink);
  EXPECT_EQ(At(cells, 8, demo::kBlinkRow).foreground, 15);
}

TEST(TerminalScreenTest, ShowsTheHighlightInReverseVideoWithoutColours) {
  SessionOptions options;
  options.term = "xterm-mono";
  DemoScreen screen({}, options);
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  EXPECT_TRUE(At(cells, 2, demo::kHighlightRow).reverse);    // 30h, the current item
  EXPECT_FALSE(At(cells, 13, demo::kHighlightRow).reverse);  // 1Bh, a frame
  EXPECT_EQ(At(cells, 13, demo::kHighlightRow).foreground, -1);
}

TEST(TerminalScreenTest, PutsTheCursorWhereTheProgramPutsItAndHidesItWhenTheProgramDoes) {
  {
    DemoScreen screen;
    ASSERT_TRUE(screen.Started());
    EXPECT_EQ(screen.tmux().Cursor(), (e2e::CursorInfo{0, demo::kKeyRow - 1, true}));
  }
  {
    DemoScreen screen({"--cursor=37,20"});
    ASSERT_TRUE(screen.Started());
    EXPECT_EQ(screen.tmux().Cursor(), (e2e::CursorInfo{37, 20, true}));
  }
  {
    DemoScreen screen({"--hide-cursor"});
    ASSERT_TRUE(screen.Started());
    EXPECT_FALSE(screen.tmux().Cursor().visible);
  }
}

TEST(TerminalScreenTest, SaysHowLargeATooSmallTerminalMustBeAndRedrawsWhenItGrows) {
  DemoScreen screen;
  ASSERT_TRUE(screen.Started());
  TmuxSession& tmux = screen.tmux();
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitForText("at least 80 x 25"));
  EXPECT_TRUE(tmux.WaitForText("this one is 60 x 20"));
  EXPECT_TRUE(e2e::WaitUntil([&] { return !tmux.Cursor().visible; }));

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  ASSERT_TRUE(e2e::DemoSettled(tmux));
  const std::vector<std::string> rows = tmux.Capture();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_TRUE(rows[demo::kHelpRow - 1].starts_with("Alt-X quits"));
  for (const std::string& row : rows)
    EXPECT_EQ(row.find("at least"), std::string::npos);
  EXPECT_TRUE(tmux.Cursor().visible);
}

TEST(TerminalScreenTest, ShowsTheScreenAtTheTopLeftOfALargerTerminal) {
  SessionOptions options;
  options.width = 100;
  options.height = 30;
  DemoScreen screen({}, options);
  ASSERT_TRUE(screen.Started());
  const auto cells = screen.tmux().CaptureCells();
  ASSERT_EQ(cells.size(), 30u);
  EXPECT_EQ(At(cells, 2, demo::kTitleRow).text, "T");
  EXPECT_EQ(At(cells, 80, demo::kTitleRow).background, 4);  // the title row's blue ends at 80
  EXPECT_NE(At(cells, 81, demo::kTitleRow).background, 4);
  EXPECT_EQ(At(cells, 81, demo::kTitleRow).text, " ");
  EXPECT_EQ(At(cells, 1, demo::kHelpRow).text, "A");
  for (int row = 26; row <= 30; ++row) {
    for (const StyledCell& cell : cells[static_cast<std::size_t>(row - 1)])
      EXPECT_EQ(cell.text, " ");
  }
}

}  // namespace
