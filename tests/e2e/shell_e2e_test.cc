// SPDX-License-Identifier: GPL-2.0-or-later
// The shell as a person meets it in a terminal: the main screen and its menu,
// the help, the output device, Alt-X; and the voice bank's error box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

// Terminal colour numbers of the PC's colours.
constexpr int kBlue = 4, kCyan = 6;

// Polls until the cell at column, row (1-based) has the background colour.
bool WaitForBackground(TmuxSession& tmux, int column, int row, int colour) {
  return e2e::WaitUntil([&] {
    const auto cells = tmux.CaptureCells();
    const auto r = static_cast<std::size_t>(row - 1), c = static_cast<std::size_t>(column - 1);
    return r < cells.size() && c < cells[r].size() && cells[r][c].background == colour;
  });
}

// Row 9 of the main screen's background, with nothing over it.
const std::string kRowNine =
    "ll  Quavermill  Quavermill  Quavermill  Quavermill  Quavermill  Quavermill  Quav";

TEST(ShellInATerminal, MenuHelpDeviceAndAltX) {
  TmuxSession tmux;
  tmux.StartWatched({QM_EDITOR_PATH});
  ASSERT_TRUE(tmux.WaitForText("Output device"));
  // The menu bar and the File menu open on its first item; the status line
  // as the first ticks write it.
  EXPECT_TRUE(tmux.WaitForColumns(1, 1, "  │File    Playing    Editting   Quit"));
  EXPECT_TRUE(tmux.WaitForColumns(1, 70, "(F1=Help)"));
  EXPECT_TRUE(tmux.WaitForColumns(2, 1, "Qu│ Load .QVM song    F9 │aver"));
  EXPECT_TRUE(tmux.WaitForColumns(6, 3, "│ Output device        │"));
  EXPECT_TRUE(tmux.WaitForColumns(7, 3, "└──────────────────────┘"));
  EXPECT_TRUE(tmux.WaitForColumns(
      24, 10, "Edit octave  : 2     Played pattern : 00    Playing speed : 08"));
  EXPECT_TRUE(tmux.WaitForColumns(25, 25, "Quavermill 1.0"));

  // F1: the general help; any key closes it.
  tmux.SendKeys({"F1"});
  ASSERT_TRUE(tmux.WaitForText("Heeeeeeeeeeeeeeeelp!"));
  EXPECT_TRUE(tmux.WaitForText("Written by the Quavermill developers."));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForRow(4, "Qu│ Load voice bank      │avermill"));
  EXPECT_TRUE(tmux.WaitForRow(8, kRowNine));

  // File, Output device: the dialog opens on AdLib; Down moves to 220h.
  tmux.SendKeys({"Up", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Select output device:]"));
  EXPECT_TRUE(WaitForBackground(tmux, 30, 8, kCyan));
  EXPECT_TRUE(WaitForBackground(tmux, 27, 9, kBlue));
  tmux.SendKeys({"Down"});
  EXPECT_TRUE(WaitForBackground(tmux, 27, 9, kCyan));
  EXPECT_TRUE(WaitForBackground(tmux, 30, 8, kBlue));
  // Esc keeps the choice: opened again, the dialog highlights 220h.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(8, kRowNine));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Select output device:]"));
  EXPECT_TRUE(WaitForBackground(tmux, 27, 9, kCyan));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(8, kRowNine));

  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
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
  EXPECT_TRUE(tmux.WaitForColumns(11, 22, "┌──────────[Error:]─────────┐"));
  EXPECT_TRUE(tmux.WaitForColumns(12, 22, "│ Could not find <ST.BNK>!  │"));
  EXPECT_TRUE(tmux.WaitForColumns(13, 22, "│                           │"));
  EXPECT_TRUE(tmux.WaitForColumns(14, 22, "│ Press any key to abort... │"));
  EXPECT_TRUE(tmux.WaitForColumns(15, 22, "└───────────────────────────┘"));
  EXPECT_TRUE(WaitForBackground(tmux, 30, 12, 1));  // red
  tmux.SendKeys({"x"});
  EXPECT_EQ(tmux.WatchedStatus(), 1);
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
}

TEST(ShellInATerminal, BankOptionNamingAMissingFileNamesItInTheBox) {
  TmuxSession tmux;
  tmux.StartWatched({QM_EDITOR_PATH, "--no-audio", "--bank", "missing.bnk"});
  ASSERT_TRUE(tmux.WaitForText("Could not find <missing.bnk>!"));
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.WatchedStatus(), 1);
}

}  // namespace
