// SPDX-License-Identifier: GPL-2.0-or-later
// Every failure of a song file as a person meets it in the running program:
// a song picked with F9, or named on the command line, that is missing,
// unreadable, truncated or damaged; a save into a read-only directory, into
// a missing directory, onto a full disk. Each shows its box; the song in
// memory stays (the editor shows it, a playing song plays on) and so does
// any earlier file; the program goes on and quits normally.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "tests/e2e/playing_song.h"
#include "tests/e2e/tmux_session.h"
#include "tests/formats/qvm_bytes.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
using namespace std::chrono_literals;

// The editor's command line in tmux. File permissions apply to it also when
// the tests run as root: the capabilities that override them are dropped
// from its bounding set, so that it never has them.
std::vector<std::string> Editor(const std::vector<std::string>& args) {
  std::vector<std::string> command;
  if (geteuid() == 0) command = {"setpriv", "--bounding-set=-dac_override,-dac_read_search"};
  command.insert(command.end(), {QM_EDITOR_PATH, "--no-audio"});
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The bytes without their last three.
std::vector<std::uint8_t> Truncated(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end() - 3};
}

// A version 1.1 song whose channel 1 stream runs on past pattern 63.
std::vector<std::uint8_t> RunsPastTheLastPattern() {
  files_test::Bytes stream;
  for (int p = 0; p < 64; ++p)
    stream.insert(stream.end(), {0x80, 0xBF});
  stream.insert(stream.end(), {0x81, 0xFE});
  files_test::Qvm11 song;
  song.channel_mask = files_test::Channels({1});
  song.streams = {stream};
  return song.Build();
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

enum class Fault { kMissing, kUnreadable, kTruncated, kDamaged };

struct LoadFault {
  std::string name;
  Fault fault;
  std::string file;    // in the song directory
  std::string listed;  // how the selector lists it
  std::string reason;  // the start of the box's second line
};

void PrintTo(const LoadFault& c, std::ostream* os) {
  *os << c.name;
}

const LoadFault kLoadFaults[] = {
    {"Missing", Fault::kMissing, "gone.qvm", "gone     qvm", "File not found."},
    {"Unreadable", Fault::kUnreadable, "locked.qvm", "locked   qvm", "File access denied."},
    {"Truncated", Fault::kTruncated, "cut.qvm", "cut      qvm", "truncated: channel 3 stream"},
    {"Damaged", Fault::kDamaged, "damaged.qvm", "damaged  qvm",
     "damaged: channel 1 stream runs past pattern 63"},
};

// The file of a case; a missing one is written too, for the selector to list.
void WriteFaultyFile(const LoadFault& c, const fs::path& dir) {
  const fs::path path = dir / c.file;
  switch (c.fault) {
    case Fault::kMissing:
    case Fault::kUnreadable:
      qm_test::WriteFile(path, e2e::ShortSong());
      if (c.fault == Fault::kUnreadable) fs::permissions(path, fs::perms::none);
      break;
    case Fault::kTruncated:
      qm_test::WriteFile(path, Truncated(e2e::ShortSong()));
      break;
    case Fault::kDamaged:
      qm_test::WriteFile(path, RunsPastTheLastPattern());
      break;
  }
}

// The box of a failed load or save, then a key: true when all was there.
testing::AssertionResult BoxShownAndDismissed(TmuxSession& tmux, const std::string& first_line,
                                              const std::string& reason) {
  if (!tmux.WaitForText(first_line)) return testing::AssertionFailure() << "no " << first_line;
  if (!tmux.WaitForText(" " + reason)) return testing::AssertionFailure() << "no " << reason;
  if (!tmux.WaitForText("Press any key to continue..."))
    return testing::AssertionFailure() << "no key asked for";
  tmux.SendKeys({"x"});
  return testing::AssertionSuccess();
}

void QuitNormally(TmuxSession& tmux) {
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

class LoadFaults : public testing::TestWithParam<LoadFault> {};

TEST_P(LoadFaults, ThroughTheSelectorKeepTheSongPlaying) {
  const LoadFault& c = GetParam();
  TmuxSession tmux;
  const fs::path dir = tmux.Directory() / "songs";
  fs::create_directory(dir);
  qm_test::WriteFile(dir / "tune.qvm", e2e::ShortSong());
  WriteFaultyFile(c, dir);
  e2e::SessionOptions options;
  options.cwd = dir;
  tmux.Start(Editor({"tune.qvm"}), options);
  ASSERT_TRUE(tmux.WaitForText("Song length   : 02"));
  ASSERT_TRUE(e2e::Plays(tmux));

  tmux.SendKeys({"F9"});
  ASSERT_TRUE(tmux.WaitForText(c.listed));
  if (c.fault == Fault::kMissing) fs::remove(dir / c.file);  // gone since the listing
  tmux.SendKeys({"Down", "Enter"});                          // past ".."
  ASSERT_TRUE(BoxShownAndDismissed(tmux, "Could not load <" + c.file + ">:", c.reason));
  ASSERT_TRUE(tmux.WaitForText("Song length   : 02"));
  EXPECT_TRUE(e2e::Plays(tmux));
  EXPECT_TRUE(e2e::EditorShows(tmux, *e2e::ShortSongImage()));
  QuitNormally(tmux);
}

TEST_P(LoadFaults, OnTheCommandLineLeaveTheNewSong) {
  const LoadFault& c = GetParam();
  TmuxSession tmux;
  const fs::path dir = tmux.Directory() / "songs";
  fs::create_directory(dir);
  if (c.fault != Fault::kMissing) WriteFaultyFile(c, dir);
  e2e::SessionOptions options;
  options.cwd = dir;
  tmux.Start(Editor({c.file}), options);
  ASSERT_TRUE(BoxShownAndDismissed(tmux, "Could not load <" + c.file + ">:", c.reason));
  ASSERT_TRUE(tmux.WaitForText("Song length   : 00"));
  EXPECT_TRUE(e2e::StandsStillInTheMenu(tmux, 8));
  EXPECT_TRUE(e2e::EditorShows(tmux, *NewSongImage()));
  QuitNormally(tmux);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFaults, testing::ValuesIn(kLoadFaults),
                         [](const testing::TestParamInfo<LoadFault>& c) { return c.param.name; });

enum class Place { kReadOnlyDirectory, kMissingDirectory, kFullDisk };

struct SaveFault {
  std::string name;
  Place place;
  std::string typed;   // into the save dialog
  std::string shown;   // the name in the box
  std::string reason;  // the box's second line
};

void PrintTo(const SaveFault& c, std::ostream* os) {
  *os << c.name;
}

const SaveFault kSaveFaults[] = {
    {"ReadOnlyDirectory", Place::kReadOnlyDirectory, "copy", "copy.QVM", "File access denied."},
    {"MissingDirectory", Place::kMissingDirectory, "nodir/copy", "nodir/copy.QVM",
     "Path not found."},
    // Over the song itself, which the failed save must leave as it was.
    {"FullDisk", Place::kFullDisk, "tune", "tune.QVM", "Disk write error."},
};

class SaveFaults : public testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaults, KeepTheSongPlayingAndTheEarlierFile) {
  const SaveFault& c = GetParam();
  const qm_test::TempDir scratch;
  const fs::path dir = scratch.path() / "songs";
  std::optional<qm_test::FullDisk> disk;
  if (c.place == Place::kFullDisk) {
    const std::vector<std::uint8_t> song = e2e::ShortSong();
    disk.emplace(dir, std::map<std::string, std::string>{{"tune.qvm", {song.begin(), song.end()}}});
  } else {
    fs::create_directory(dir);
    qm_test::WriteFile(dir / "tune.qvm", e2e::ShortSong());
  }
  if (c.place == Place::kReadOnlyDirectory)
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const std::set<std::string> before = Names(dir);
  {
    TmuxSession tmux;
    e2e::SessionOptions options;
    options.cwd = dir;
    tmux.Start(Editor({"tune.qvm"}), options);
    ASSERT_TRUE(tmux.WaitForText("Song length   : 02"));
    ASSERT_TRUE(e2e::Plays(tmux));

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(tmux.WaitForText("[Save .QVM file:]"));
    tmux.SendText(c.typed);
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(BoxShownAndDismissed(tmux, "Could not save <" + c.shown + ">:", c.reason));
    ASSERT_TRUE(tmux.WaitForText("Song length   : 02"));
    EXPECT_TRUE(e2e::Plays(tmux));
    EXPECT_TRUE(e2e::EditorShows(tmux, *e2e::ShortSongImage()));
    QuitNormally(tmux);
  }
  // The earlier file as it was, and no temporary left beside it.
  EXPECT_EQ(qm_test::ReadFile(dir / "tune.qvm"), e2e::ShortSong());
  EXPECT_EQ(Names(dir), before);
  fs::permissions(dir, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Places, SaveFaults, testing::ValuesIn(kSaveFaults),
                         [](const testing::TestParamInfo<SaveFault>& c) { return c.param.name; });

}  // namespace
