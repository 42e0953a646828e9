// SPDX-License-Identifier: GPL-2.0-or-later
// The rescue of an unsaved song when the program is stopped from outside,
// through rescue_demo in tmux: the editor's own run in the terminal with a
// stand-in serialiser (the song's name after a fixed header).
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/qvm_reader.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kRescued = "it was rescued to ";

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error))
    files.push_back(entry.path());
  return files;
}

std::string TextOf(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = qm_test::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

// What the program is doing when the stop comes, and how it comes.
enum class Stop { kSignal, kTerminalOfAShellCloses, kQuit };

struct RescueCase {
  std::string name;
  std::string typed;  // into the song name's line editor
  bool saved;         // Enter after it: the song is saved as it is
  Stop stop;
  std::string rescued;  // the rescue file's bytes; empty: no rescue file
  int signal = 0;       // kSignal: the one sent
};

void PrintTo(const RescueCase& c, std::ostream* os) {
  *os << c.name;
}

class RescueTest : public testing::TestWithParam<RescueCase> {};

TEST_P(RescueTest, KeepsTheUnsavedSong) {
  const RescueCase& c = GetParam();
  TmuxSession tmux;
  const fs::path state = tmux.Directory() / "state";
  const fs::path rescue_dir = state / "quavermill";
  const fs::path pid_file = tmux.Directory() / "pid";
  const std::string pid_option = "--pid-file=" + pid_file.string();
  e2e::SessionOptions options;
  options.env["XDG_STATE_HOME"] = state.string();
  options.width = 250;  // the message on one row
  if (c.stop == Stop::kTerminalOfAShellCloses) {
    tmux.Start({"bash", "--norc", "--noprofile", "-i"}, options);
    tmux.SendText(std::string(QM_RESCUE_DEMO_PATH) + " " + pid_option);
    tmux.SendKeys({"Enter"});
  } else {
    tmux.StartWatched({QM_RESCUE_DEMO_PATH, pid_option}, options);
  }
  ASSERT_TRUE(tmux.WaitForText("Enter saves, Esc quits"));
  // The name field starts with the new song's name; the cursor after it.
  for (int i = 0; i < 10; ++i)
    tmux.SendKeys({"BSpace"});
  tmux.SendText(c.typed);
  // Shown once the program has read every key typed (it draws while it waits
  // for the next one).
  if (c.saved) {
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText("Saved: " + c.typed));
  } else {
    ASSERT_TRUE(tmux.WaitForText("Song name: " + c.typed));
  }

  int pid = 0;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (pid = e2e::ReadPidFile(pid_file)) > 0; }));
  switch (c.stop) {
    case Stop::kSignal:
      ASSERT_EQ(kill(pid, c.signal), 0);
      break;
    case Stop::kTerminalOfAShellCloses:
      tmux.KillPane();
      break;
    case Stop::kQuit:
      tmux.SendKeys({"Escape"});
      break;
  }
  // The demo runs on without its terminal until it has stopped; the rescue
  // comes before its end.
  ASSERT_TRUE(e2e::WaitUntil([&] { return !e2e::ProcessRuns(pid); })) << "the demo runs on";
  std::optional<std::vector<std::string>> output;
  if (c.stop != Stop::kTerminalOfAShellCloses) {
    EXPECT_EQ(tmux.WatchedStatus(), c.stop == Stop::kQuit ? 0 : 128 + c.signal);
    output = tmux.OutputOfEndedProgram();
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  }
  auto said = [&](const std::string& text) {
    return std::count_if(output->begin(), output->end(), [&](const std::string& row) {
      return row.find(text) != std::string::npos;
    });
  };

  const std::vector<fs::path> files = FilesIn(rescue_dir);
  if (c.rescued.empty()) {
    EXPECT_EQ(files.size(), 0u);
    if (output) {
      EXPECT_EQ(said(kRescued), 0);
    }
    return;
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(TextOf(files.front()), c.rescued);
  EXPECT_TRUE(files.front().filename().string().starts_with("rescued-")) << files.front();
  EXPECT_EQ(files.front().extension(), ".QVM");
  // Said once on the normal screen, after the terminal came back.
  if (output) {
    EXPECT_EQ(said(kRescued + files.front().string()), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RescueTest,
    testing::Values(
        RescueCase{"HangUpInTheMiddleOfALineEdit", "Evening", false, Stop::kSignal,
                   "QM-TEST Evening", SIGHUP},
        RescueCase{"TerminatedAfterAnEditSinceTheSave", "Dusk", false, Stop::kSignal,
                   "QM-TEST Dusk", SIGTERM},
        // Every signal that ends a process from outside, as the render's list.
        RescueCase{"AnAlarmAfterAnEdit", "Dawn", false, Stop::kSignal, "QM-TEST Dawn", SIGALRM},
        RescueCase{"AQuitSignalAfterAnEdit", "Twilight", false, Stop::kSignal, "QM-TEST Twilight",
                   SIGQUIT},
        RescueCase{"AUserSignalAfterAnEdit", "Midnight", false, Stop::kSignal, "QM-TEST Midnight",
                   SIGUSR1},
        RescueCase{"TheTerminalOfAShellCloses", "Night", false, Stop::kTerminalOfAShellCloses,
                   "QM-TEST Night"},
        RescueCase{"HangUpWithNothingUnsaved", "Morning", true, Stop::kSignal, "", SIGHUP},
        // A quit ends the program at once, as always, and keeps the song too.
        RescueCase{"QuitWithAnEditSinceTheSave", "Noon", false, Stop::kQuit, "QM-TEST Noon"},
        RescueCase{"QuitWithNothingUnsaved", "Afternoon", true, Stop::kQuit, ""}),
    [](const testing::TestParamInfo<RescueCase>& way) { return way.param.name; });

}  // namespace

namespace {

// The editor itself: a song typed into the pattern editor and never saved,
// then the terminal hangs up, in the editor or half-way through the save
// dialog's file name. The rescue file loads back as that song.
enum class Where { kInTheEditor, kInTheSaveDialog, kNothingTyped };

class EditorRescue : public testing::TestWithParam<Where> {};

TEST_P(EditorRescue, TheRescueFileLoadsBackAsTheTypedSong) {
  TmuxSession tmux;
  const fs::path rescue_dir = tmux.Directory() / "state" / "quavermill";
  e2e::SessionOptions options;
  options.env["XDG_STATE_HOME"] = (tmux.Directory() / "state").string();
  options.cwd = tmux.Directory();
  tmux.Start({QM_EDITOR_PATH, "--no-audio"}, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  if (GetParam() != Where::kNothingTyped) {
    tmux.SendKeys({"F2"});
    ASSERT_TRUE(tmux.WaitForText("[Pattern Edittor:]"));
    tmux.SendText("zxc");  // C-2, D-2, E-2 on lines 0..2 of channel 1
    ASSERT_TRUE(tmux.WaitForText("│02│E-2..."));
  }
  if (GetParam() == Where::kInTheSaveDialog) {
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(tmux.WaitForText("[Save .QVM file:]"));
    tmux.SendText("HALF");
    ASSERT_TRUE(tmux.WaitForText("HALF"));
  }
  const int pid = std::stoi(tmux.Format("#{pane_pid}"));
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  ASSERT_TRUE(tmux.WaitForExit().has_value());

  const std::vector<fs::path> files = FilesIn(rescue_dir);
  if (GetParam() == Where::kNothingTyped) {
    EXPECT_TRUE(files.empty()) << "the empty song needs no rescue";
    return;
  }
  ASSERT_EQ(files.size(), 1u);
  const std::unique_ptr<SongImage> song = ReadQvm(qm_test::ReadFile(files.front()));
  EXPECT_EQ(song->length, 1) << "the length from the notes, as leaving the editor gives";
  EXPECT_EQ(song->NoteAt(0, 0, 1), 25);
  EXPECT_EQ(song->NoteAt(0, 1, 1), 27);
  EXPECT_EQ(song->NoteAt(0, 2, 1), 29);
  EXPECT_FALSE(fs::exists(tmux.Directory() / "HALF.QVM")) << "the dialog saved nothing";
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorRescue,
                         testing::Values(Where::kInTheEditor, Where::kInTheSaveDialog,
                                         Where::kNothingTyped),
                         [](const testing::TestParamInfo<Where>& where) {
                           switch (where.param) {
                             case Where::kInTheEditor:
                               return "HangUpInThePatternEditor";
                             case Where::kInTheSaveDialog:
                               return "HangUpInTheSaveDialog";
                             default:
                               return "HangUpWithTheEmptySong";
                           }
                         });

}  // namespace

namespace {

// Quitting the editor (Alt-X, or the Quit menu's "Quit now") ends it at
// once, as always; a song changed since its last save is rescued as on a
// hang-up and the program says where once the terminal is back. A saved
// song writes nothing.
struct QuitCase {
  std::string name;
  bool saved;  // F10 after the notes
  bool by_menu;
};

void PrintTo(const QuitCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorQuit : public testing::TestWithParam<QuitCase> {};

TEST_P(EditorQuit, RescuesAnUnsavedSong) {
  const QuitCase& c = GetParam();
  TmuxSession tmux;
  const fs::path rescue_dir = tmux.StateHome() / "quavermill";
  e2e::SessionOptions options;
  options.cwd = tmux.Directory();
  options.width = 250;  // the message on one row
  tmux.StartWatched({QM_EDITOR_PATH, "--no-audio"}, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  tmux.SendKeys({"F2"});
  ASSERT_TRUE(tmux.WaitForText("[Pattern Edittor:]"));
  tmux.SendText("zxc");
  ASSERT_TRUE(tmux.WaitForText("│02│E-2..."));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));
  if (c.saved) {
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(tmux.WaitForText("[Save .QVM file:]"));
    tmux.SendText("KEPT");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(e2e::WaitUntil([&] { return fs::exists(tmux.Directory() / "KEPT.QVM"); }));
    ASSERT_TRUE(tmux.WaitForText("Load .QVM song"));
  }
  if (c.by_menu) {
    tmux.SendKeys({"Escape"});  // the Quit menu
    ASSERT_TRUE(tmux.WaitForText("│ Quit now   Alt-X │"));
    tmux.SendKeys({"Enter"});
  } else {
    tmux.SendKeys({"M-x"});
  }
  EXPECT_EQ(tmux.WatchedStatus(), 0);
  const auto output = tmux.OutputOfEndedProgram();
  ASSERT_TRUE(output.has_value());
  const auto said = std::count_if(output->begin(), output->end(), [](const std::string& row) {
    return row.find(kRescued) != std::string::npos;
  });
  const std::vector<fs::path> files = FilesIn(rescue_dir);
  if (c.saved) {
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(said, 0);
    return;
  }
  ASSERT_EQ(files.size(), 1u);
  const std::unique_ptr<SongImage> song = ReadQvm(qm_test::ReadFile(files.front()));
  EXPECT_EQ(song->NoteAt(0, 0, 1), 25);
  EXPECT_EQ(song->NoteAt(0, 2, 1), 29);
  EXPECT_EQ(std::count_if(output->begin(), output->end(),
                          [&](const std::string& row) {
                            return row.find(
                                       "quavermill: the song had unsaved changes; it was "
                                       "rescued to " +
                                       files.front().string()) != std::string::npos;
                          }),
            1);
}

INSTANTIATE_TEST_SUITE_P(Quits, EditorQuit,
                         testing::Values(QuitCase{"AltXWithUnsavedNotes", false, false},
                                         QuitCase{"TheQuitMenuWithUnsavedNotes", false, true},
                                         QuitCase{"AltXAfterASave", true, false}),
                         [](const testing::TestParamInfo<QuitCase>& c) { return c.param.name; });

}  // namespace
