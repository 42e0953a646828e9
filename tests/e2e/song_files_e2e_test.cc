// SPDX-License-Identifier: GPL-2.0-or-later
// Song files as a person meets them in a terminal: a song named on the
// command line plays at once; F10 saves it, the saved file comes back by its
// name without extension and through F9's selector; a damaged file gets the
// error box and the program goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "platform/cp437.h"
#include "tests/e2e/playing_song.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::TmuxSession;
namespace fs = std::filesystem;

using e2e::Plays;
using e2e::ShortSong;

TEST(SongFilesInATerminal, PlaySaveQuitStartAgainAndLoadThroughTheSelector) {
  TmuxSession tmux;
  const fs::path dir = tmux.Directory() / "songs";
  fs::create_directory(dir);
  qm_test::WriteFile(dir / "tune.qvm", ShortSong());
  e2e::SessionOptions options;
  options.cwd = dir;

  // The song named on the command line plays from the start.
  tmux.Start({QM_EDITOR_PATH, "--no-audio", "tune.qvm"}, options);
  ASSERT_TRUE(tmux.WaitForText("Song length   : 02"));
  EXPECT_TRUE(Plays(tmux));

  // F10 saves it as typed, with .QVM added (a hot key in trace mode too).
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("[Save .QVM file:]"));
  tmux.SendText("copy");
  tmux.SendKeys({"Enter"});
  // Renamed into place whole.
  EXPECT_TRUE(e2e::WaitUntil([&] { return fs::exists(dir / "copy.QVM"); }));
  EXPECT_EQ(qm_test::ReadFile(dir / "copy.QVM"), ShortSong());
  tmux.SendKeys({"M-x"});
  ASSERT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));

  // Started again with its name: without an extension, NAME.QVM is found.
  TmuxSession again;
  again.Start({QM_EDITOR_PATH, "--no-audio", "copy"}, options);
  ASSERT_TRUE(again.WaitForText("Song length   : 02"));
  EXPECT_TRUE(Plays(again));

  // F9: the selector lists both songs; the damaged one gets the box, and the
  // song plays on.
  qm_test::WriteFile(dir / "broken.qvm", {'Q', 'V', 'M', '1', '.', '1', 'x'});
  again.SendKeys({"F9"});
  ASSERT_TRUE(again.WaitForText("Name"));
  EXPECT_TRUE(again.WaitForText("broken   qvm"));
  EXPECT_TRUE(again.WaitForText("copy     qvm"));
  EXPECT_TRUE(again.WaitForText("tune     qvm"));
  again.SendKeys({"Down", "Enter"});  // past ".."
  ASSERT_TRUE(again.WaitForText("Could not load <broken.qvm>:"));
  EXPECT_TRUE(again.WaitForText("truncated: song name"));
  EXPECT_TRUE(again.WaitForText("Press any key to continue..."));
  again.SendKeys({"x"});
  ASSERT_TRUE(again.WaitForText("Song length   : 02"));
  EXPECT_TRUE(Plays(again));

  // Loading a song through the selector restarts it from pattern 0.
  qm_test::WriteFile(dir / "tune.qvm", [] {
    auto song = NewSongImage();
    song->length = 3;
    song->NoteAt(2, 0, 1) = 40;
    return SerializeSong(*song);
  }());
  again.SendKeys({"F9"});
  ASSERT_TRUE(again.WaitForText("tune     qvm"));
  again.SendKeys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(again.WaitForText("Song length   : 03"));
  again.SendKeys({"M-x"});
  EXPECT_EQ(again.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

}  // namespace

namespace {

// A path as a Linux user types it, here relative and without extension:
// the song plays, and F9 lists its directory.
TEST(SongFilesInATerminal, ASongNamedByItsPathPlaysAndItsDirectoryIsTheSongDirectory) {
  e2e::TmuxSession tmux;
  const fs::path songs = tmux.Directory() / "songs";
  const fs::path work = tmux.Directory() / "work";
  fs::create_directory(songs);
  fs::create_directory(work);
  qm_test::WriteFile(songs / "tune.qvm", e2e::ShortSong());
  qm_test::WriteFile(songs / "other.qvm", e2e::ShortSong());
  e2e::SessionOptions options;
  options.cwd = work;
  tmux.Start({QM_EDITOR_PATH, "--no-audio", "../songs/tune"}, options);
  ASSERT_TRUE(tmux.WaitForText("Song length   : 02"));
  EXPECT_TRUE(e2e::Plays(tmux));
  tmux.SendKeys({"F9"});
  EXPECT_TRUE(tmux.WaitForText("other    qvm"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Song length   : 02"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

}  // namespace
