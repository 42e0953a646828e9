// SPDX-License-Identifier: GPL-2.0-or-later
// Faults of the program's surroundings, met while a song plays in trace
// mode: no audio device where one was asked for, and a terminal made far too
// small and then large again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/playing_song.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

// A session in a directory that holds the short song as tune.qvm.
e2e::SessionOptions InSongDirectory(TmuxSession& tmux) {
  const fs::path dir = tmux.Directory() / "songs";
  fs::create_directory(dir);
  qm_test::WriteFile(dir / "tune.qvm", e2e::ShortSong());
  e2e::SessionOptions options;
  options.cwd = dir;
  return options;
}

// The rows as one text, each without its trailing blanks: a message that
// the terminal's width wrapped reads whole.
std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (std::string row : rows) {
    while (!row.empty() && row.back() == ' ')
      row.pop_back();
    if (!row.empty()) text += (text.empty() ? "" : " ") + row;
  }
  return text;
}

int CountRows(const std::vector<std::string>& rows, std::string_view text) {
  int n = 0;
  for (const std::string& row : rows)
    n += row.find(text) != std::string::npos;
  return n;
}

TEST(ProgramFaults, WithoutTheAudioDeviceTheSongPlaysAndTheProgramSaysSoOnceAfterItsExit) {
  TmuxSession tmux;
  e2e::SessionOptions options = InSongDirectory(tmux);
  options.env["SDL_AUDIODRIVER"] = "nosuchdriver";
  options.width = 160;  // the line on one row
  tmux.StartWatched({QM_EDITOR_PATH, "tune.qvm"}, options);
  ASSERT_TRUE(tmux.WaitForText("[Pattern Data:]"));
  EXPECT_TRUE(e2e::Plays(tmux));
  EXPECT_EQ(CountRows(tmux.Capture(), "no audio"), 0);  // not over the picture
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
  const auto output = tmux.OutputOfEndedProgram();
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(CountRows(*output, "quavermill: no audio ("), 1);
  EXPECT_EQ(CountRows(*output, "running silently"), 1);
}

TEST(ProgramFaults, ATerminalMadeTooSmallAndLargeAgainWhileTraceModePlays) {
  TmuxSession tmux;
  tmux.Start({QM_EDITOR_PATH, "--no-audio", "tune.qvm"}, InSongDirectory(tmux));
  ASSERT_TRUE(tmux.WaitForText("[Pattern Data:]"));
  ASSERT_TRUE(e2e::Plays(tmux));

  tmux.Resize(40, 10);
  EXPECT_TRUE(e2e::WaitUntil([&] {
    return Joined(tmux.Capture())
               .find(
                   "Quavermill needs a terminal of at least 80 x 25 "
                   "characters; this one is 40 x 10.") != std::string::npos;
  })) << Joined(tmux.Capture());

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForRow(1, "┌──┬─────────[Pattern Data:]"));
  ASSERT_TRUE(tmux.WaitForText("Played line"));
  EXPECT_TRUE(tmux.WaitForRow(21, "└──┴"));
  EXPECT_TRUE(e2e::WaitUntil([&] {
    const std::vector<std::string> rows = tmux.Capture();
    return rows.size() == 25u && rows[9].find("1 2 3 4 5 6 7 8 9") != std::string::npos;
  }));
  // Once the played line has moved on, all of the full redraw shows.
  EXPECT_TRUE(e2e::Plays(tmux));
  EXPECT_EQ(CountRows(tmux.Capture(), "needs a terminal"), 0);
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

}  // namespace
