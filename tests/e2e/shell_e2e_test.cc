// SPDX-License-Identifier: GPL-2.0-or-later
// The shell as a person meets it in a terminal: the main screen and its menu,
// the help, the output device, Alt-X; and the voice bank's error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "tests/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::StyledCell;
using e2e::TmuxSession;

// Terminal colour numbers of the PC's colours.
constexpr int kBlue = 4, kCyan = 6;

const StyledCell& At(const std::vector<std::vector<StyledCell>>& cells, int column, int row) {
  return cells.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

// Columns from..from + n - 1 (1-based) of a captured row, in UTF-8.
std::string Columns(TmuxSession& tmux, int row, int from, int n) {
  const std::u32string cells = pc::DecodeUtf8(tmux.Capture().at(static_cast<std::size_t>(row - 1)));
  std::string out;
  for (char32_t c : cells.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n)))
    pc::AppendUtf8(out, c);
  return out;
}

// Row 9 of the main screen's background, with nothing over it.
const std::string kRowNine =
    "ll  Quavermill  Quavermill  Quavermill  Quavermill  Quavermill  Quavermill  Quav";

TEST(ShellInATerminal, MenuHelpDeviceAndAltX) {
  TmuxSession tmux;
  tmux.StartWatched({QM_EDITOR_PATH});
  ASSERT_TRUE(tmux.WaitForText("Output device"));
  // The menu bar and the File menu open on its first item.
  EXPECT_EQ(Columns(tmux, 1, 1, 37), "  │File    Playing    Editting   Quit");
  EXPECT_EQ(Columns(tmux, 1, 70, 9), "(F1=Help)");
  EXPECT_EQ(Columns(tmux, 2, 1, 30), "Qu│ Load .QVM song    F9 │aver");
  EXPECT_EQ(Columns(tmux, 6, 3, 24), "│ Output device        │");
  EXPECT_EQ(Columns(tmux, 7, 3, 24), "└──────────────────────┘");
  EXPECT_EQ(Columns(tmux, 24, 10, 62),
            "Edit octave  : 2     Played pattern : 00    Playing speed : 08");
  EXPECT_EQ(Columns(tmux, 25, 25, 14), "Quavermill 1.0");

  // F1: the general help; any key closes it.
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("Heeeeeeeeeeeeeeeelp!"));
  EXPECT_TRUE(tmux.WaitForText("Written by the Quavermill developers."));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForRow(4, "Qu│ Load voice bank      │avermill"));
  EXPECT_EQ(tmux.Capture().at(8), kRowNine);

  // File, Output device: the dialog opens on AdLib; Down moves to 220h.
  tmux.SendKeys({"Up", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Select output device:]"));
  auto cells = tmux.CaptureCells();
  EXPECT_EQ(At(cells, 30, 8).background, kCyan);
  EXPECT_EQ(At(cells, 27, 9).background, kBlue);
  tmux.SendKeys({"Down"});
  for (int tries = 0; tries < 100 && At(cells, 27, 9).background != kCyan; ++tries) {
    std::this_thread::sleep_for(20ms);
    cells = tmux.CaptureCells();
  }
  EXPECT_EQ(At(cells, 27, 9).background, kCyan);
  EXPECT_EQ(At(cells, 30, 8).background, kBlue);
  // Esc keeps the choice: opened again, the dialog highlights 220h.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(8, kRowNine));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Select output device:]"));
  cells = tmux.CaptureCells();
  EXPECT_EQ(At(cells, 27, 9).background, kCyan);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(8, kRowNine));

  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(10s), 0);
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

// The exit codes are read through the watching shell: tmux 3.3a does not
// always record a dead pane's status.

// With no bank beside a copy of the program, and none installed, the box
// comes up; a key ends the program with exit code 1.
TEST(ShellInATerminal, AloneInAnEmptyDirectoryShowsTheBankBox) {
  if (std::filesystem::exists(QM_DATA_DIR "/ST.BNK")) {
    GTEST_SKIP() << "a bank is installed in " QM_DATA_DIR;
  }
  TmuxSession tmux;
  const std::filesystem::path alone = tmux.Directory() / "alone";
  std::filesystem::create_directory(alone);
  std::filesystem::copy_file(QM_EDITOR_PATH, alone / "quavermill");
  e2e::SessionOptions options;
  options.cwd = alone;
  tmux.StartWatched({(alone / "quavermill").string(), "--no-audio"}, options);
  ASSERT_TRUE(tmux.WaitForText("Could not find <ST.BNK>!"));
  EXPECT_EQ(Columns(tmux, 11, 22, 29), "┌──────────[Error:]─────────┐");
  EXPECT_EQ(Columns(tmux, 12, 22, 29), "│ Could not find <ST.BNK>!  │");
  EXPECT_EQ(Columns(tmux, 13, 22, 29), "│                           │");
  EXPECT_EQ(Columns(tmux, 14, 22, 29), "│ Press any key to abort... │");
  EXPECT_EQ(Columns(tmux, 15, 22, 29), "└───────────────────────────┘");
  const auto cells = tmux.CaptureCells();
  EXPECT_EQ(At(cells, 30, 12).background, 1);  // red
  tmux.SendKeys({"x"});
  EXPECT_EQ(tmux.WatchedStatus(10s), 1);
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
}

TEST(ShellInATerminal, BankOptionNamingAMissingFileNamesItInTheBox) {
  TmuxSession tmux;
  tmux.StartWatched({QM_EDITOR_PATH, "--no-audio", "--bank", "missing.bnk"});
  ASSERT_TRUE(tmux.WaitForText("Could not find <missing.bnk>!"));
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.WatchedStatus(10s), 1);
}

}  // namespace
