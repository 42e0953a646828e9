// SPDX-License-Identifier: GPL-2.0-or-later
// The first start as the README's run command makes it: scripts/start.sh
// against a build, in a scratch checkout of its own (a copy of the script,
// so that the checkout's real songs/ is not touched). The demo song plays
// at once in trace mode from songs/; a start again keeps the DEMO.QVM the
// user changed; --new starts on an empty song.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "tests/e2e/settled_screen.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

using e2e::TmuxSession;
namespace fs = std::filesystem;

constexpr int kRed = 1;

// A checkout with nothing in it but scripts/start.sh.
fs::path MakeCheckout(const fs::path& dir) {
  fs::create_directories(dir / "scripts");
  const fs::path script = dir / "scripts" / "start.sh";
  fs::copy_file(QM_START_SCRIPT, script);
  fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);
  return dir;
}

std::string Script(const fs::path& checkout) {
  return (checkout / "scripts" / "start.sh").string();
}

// What the trace screen shows of the player at one moment: the status
// line's "Played line" number, and the row (5..21) with the red background
// and the line number on it.
struct TraceView {
  std::string played_line;
  int red_row = 0;
  std::string red_line;
};

TraceView ReadTrace(TmuxSession& tmux) {
  const auto cells = tmux.CaptureCells();
  TraceView view;
  if (cells.size() < 25 || cells[22].size() < 49) return view;
  const auto& status = cells[22];
  view.played_line = status[47].text + status[48].text;
  for (int row = 5; row <= 21; ++row) {
    const auto& cells_of_row = cells[static_cast<std::size_t>(row - 1)];
    if (cells_of_row.size() < 3 || cells_of_row[1].background != kRed) continue;
    view.red_row = row;
    view.red_line = cells_of_row.at(1).text + cells_of_row.at(2).text;
    break;
  }
  return view;
}

std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A song of two patterns, as a user might have saved over the demo.
std::vector<std::uint8_t> EditedSong() {
  auto song = NewSongImage();
  song->name = "My edit";
  song->length = 2;
  for (int p = 0; p < 2; ++p)
    for (int l = 0; l < 64; l += 8)
      song->NoteAt(p, l, 1) = static_cast<std::uint8_t>(49 + p);
  return SerializeSong(*song);
}

TEST(DemoStart, PlaysTheDemoInTraceModeFromSongs) {
  TmuxSession tmux;
  const fs::path checkout = MakeCheckout(tmux.Directory() / "checkout");
  const std::vector<std::uint8_t> built = qm_test::ReadFile(fs::path(QM_BUILD_DIR) / "DEMO.QVM");
  ASSERT_FALSE(built.empty());
  tmux.Start({Script(checkout), QM_BUILD_DIR, "--no-audio"});

  ASSERT_TRUE(tmux.WaitForText("[Pattern Data:]"));
  EXPECT_TRUE(tmux.WaitForText("Song length   : " + TwoDigits(ReadQvm(built)->length)));
  // songs/ was made and holds the build's demo.
  EXPECT_EQ(qm_test::ReadFile(checkout / "songs" / "DEMO.QVM"), built);

  // The red line is the played line, and both move on. (Read from a capture
  // that shows one frame whole: tmux can show a frame's first rows before
  // its status line.)
  auto red_line_played = [](const TraceView& view) {
    return view.red_row != 0 && view.red_line == view.played_line;
  };
  TraceView first;
  ASSERT_TRUE(e2e::WaitUntil([&] { return red_line_played(first = ReadTrace(tmux)); }))
      << "red line " << first.red_line << ", played line " << first.played_line;
  TraceView later;
  EXPECT_TRUE(e2e::WaitUntil([&] {
    later = ReadTrace(tmux);
    return red_line_played(later) && later.played_line != first.played_line;
  })) << "red line "
      << later.red_line << ", played line " << later.played_line;
  // The row moves while the played line is near a pattern's start or end:
  // within a pattern's time (7.5 s at the demo's speed).
  EXPECT_TRUE(e2e::WaitUntil([&] {
    const TraceView now = ReadTrace(tmux);
    return now.red_row != 0 && now.red_row != first.red_row;
  }));

  // The program runs in songs/: F9 lists the demo there.
  tmux.SendKeys({"F9"});
  EXPECT_TRUE(tmux.WaitForText("demo     qvm"));
  tmux.SendKeys({"Escape"});
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

TEST(DemoStart, KeepsTheDemoTheUserChanged) {
  const qm_test::TempDir dir;
  const fs::path checkout = MakeCheckout(dir.path() / "checkout");
  {
    TmuxSession first;
    first.Start({Script(checkout), QM_BUILD_DIR, "--no-audio"});
    ASSERT_TRUE(first.WaitForText("[Pattern Data:]"));
    first.SendKeys({"M-x"});
    ASSERT_EQ(first.WaitForExit(), (e2e::ExitStatus{0, 0}));
  }
  // The user saves over the demo; the next start plays that song, and the
  // file stays as it was saved.
  const fs::path demo = checkout / "songs" / "DEMO.QVM";
  qm_test::WriteFile(demo, EditedSong());
  TmuxSession again;
  again.Start({Script(checkout), QM_BUILD_DIR, "--no-audio"});
  ASSERT_TRUE(again.WaitForText("[Pattern Data:]"));
  EXPECT_TRUE(again.WaitForText("Song length   : 02"));
  EXPECT_EQ(qm_test::ReadFile(demo), EditedSong());
  again.SendKeys({"M-x"});
  EXPECT_EQ(again.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

TEST(DemoStart, KeepsADemoSavedInOtherLetterCase) {
  // The program opens demo.qvm for DEMO.QVM, so a copy beside it would hide
  // the user's song.
  const qm_test::TempDir dir;
  const fs::path checkout = MakeCheckout(dir.path() / "checkout");
  fs::create_directory(checkout / "songs");
  qm_test::WriteFile(checkout / "songs" / "demo.qvm", EditedSong());
  TmuxSession tmux;
  tmux.Start({Script(checkout), QM_BUILD_DIR, "--no-audio"});
  ASSERT_TRUE(tmux.WaitForText("[Pattern Data:]"));
  EXPECT_TRUE(tmux.WaitForText("Song length   : 02"));
  EXPECT_FALSE(fs::exists(checkout / "songs" / "DEMO.QVM"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

TEST(DemoStart, NewStartsOnAnEmptySongWithTheDemoAtHand) {
  const qm_test::TempDir dir;
  const fs::path checkout = MakeCheckout(dir.path() / "checkout");
  TmuxSession tmux;
  tmux.Start({Script(checkout), QM_BUILD_DIR, "--no-audio", "--new"});
  ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));  // the menu, not trace mode
  EXPECT_TRUE(tmux.WaitForText("Song length   : 00"));
  // Ticks that run while the menu reads keys: start-up is over.
  EXPECT_TRUE(e2e::MenuSettled(tmux, 8));
  EXPECT_FALSE(tmux.Shows("[Pattern Data:]"));
  EXPECT_TRUE(fs::exists(checkout / "songs" / "DEMO.QVM"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

}  // namespace
