// SPDX-License-Identifier: GPL-2.0-or-later
// Drives a program in a terminal as a person would: a detached tmux session
// on a private server (one per TmuxSession, so tests run in parallel), keys
// sent with send-keys, the screen read with capture-pane.
//
//   TmuxSession tmux;
//   tmux.Start({QM_EDITOR_PATH});
//   ASSERT_TRUE(tmux.WaitForText("Alt-X quits"));
//   tmux.SendKeys({"M-x"});
//   EXPECT_EQ(tmux.WaitForExit(), (ExitStatus{0, 0}));
//
// StartWatched runs the command under a shell that records the terminal's
// settings (stty -g) before and after and the exit status, and stays, so
// that a test can check the terminal the program gave back.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

// (Declared only: this header goes where X11's macros are, which clash with
// gtest's names.)
namespace testing {
class AssertionResult;
}

namespace e2e {

using namespace std::chrono_literals;

// How long a wait may last before it counts as failed. Only a failing test
// waits this long: every wait ends as soon as its condition holds, so the
// bound is wide for a machine whose cores are all busy (and sanitizers).
inline constexpr std::chrono::milliseconds kWaitLimit = 30s;

// Polls the condition until it holds; false when the time ran out.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kWaitLimit);

// Columns from..from + n - 1 (1-based) of row `row` (1-based) of a captured
// screen, in UTF-8; what there is of them when the row is shorter.
std::string Columns(const std::vector<std::string>& screen, int row, int from, int n);

struct ExitStatus {
  int code = 0;    // the exit code, when the process exited
  int signal = 0;  // the signal that ended it, or 0
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

struct CursorInfo {
  int x = 0;  // 0-based
  int y = 0;
  bool visible = false;
  friend bool operator==(const CursorInfo&, const CursorInfo&) = default;
};

// One cell of a captured screen with its attributes. Colours are terminal
// colour numbers (0..7, 8..15 the bright ones, 16.. the 256-colour ones),
// -1 the default.
struct StyledCell {
  std::string text;  // the character, UTF-8
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool reverse = false;
};

struct SessionOptions {
  std::map<std::string, std::string> env;  // added to the command's environment
  std::string term = "tmux-256color";      // TERM inside the pane
  std::filesystem::path cwd;               // empty: the test's own
  int width = 80;
  int height = 25;
};

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();  // ends the server and every process in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs command (program and arguments) in a new detached session. A lone
  // Esc reaches the program after 10 ms (escape-time).
  void Start(const std::vector<std::string>& command, const SessionOptions& options = {});
  // The same under a watching shell (see above).
  void StartWatched(const std::vector<std::string>& command, const SessionOptions& options = {});

  // Keys by tmux's names: "F1", "S-F3", "M-x", "C-c", "Escape", "BSpace".
  void SendKeys(std::initializer_list<std::string_view> keys);
  // Text typed as it stands (send-keys -l).
  void SendText(std::string_view text);
  // Raw bytes, as a terminal would send them (send-keys -H).
  void SendBytes(std::string_view bytes);

  // The screen, one UTF-8 string per row, trailing blanks kept.
  std::vector<std::string> Capture();
  // Everything the pane shows and has scrolled away, one row a string.
  std::vector<std::string> CaptureHistory();
  // capture-pane -e: the rows with their SGR sequences.
  std::string CaptureWithColours();
  // The same, parsed into cells.
  std::vector<std::vector<StyledCell>> CaptureCells();
  CursorInfo Cursor();

  // Polls the screen until text appears anywhere on it (or a row, 0-based,
  // starts with the prefix); false when the time ran out.
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = kWaitLimit);
  bool WaitForRow(int row, std::string_view prefix, std::chrono::milliseconds timeout = kWaitLimit);
  // Polls until Columns(row, from, text's length) of the screen (1-based, as
  // the program counts) read text; the failure says what they read instead.
  testing::AssertionResult WaitForColumns(int row, int from, std::string_view text,
                                          std::chrono::milliseconds timeout = kWaitLimit);
  // The same over the screen and its scrollback: for what a program printed
  // after it ended, however long.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout = kWaitLimit);
  // Whether the screen shows text now (no waiting: for a check made after
  // the event that would have drawn it).
  bool Shows(std::string_view text);

  // Waits for the session's first command to end.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout = kWaitLimit);
  // For StartWatched: the program's exit status as the shell saw it
  // ($?: 128 + the signal for a signal), and stty -g before and after.
  std::optional<int> WatchedStatus(std::chrono::milliseconds timeout = kWaitLimit);
  // For StartWatched: everything the pane showed and scrolled away up to the
  // line the watching shell prints once the program has ended, so that all
  // the program wrote is in it; nullopt when that line did not come. For
  // checks that the program said something only once, or not at all.
  std::optional<std::vector<std::string>> OutputOfEndedProgram(
      std::chrono::milliseconds timeout = kWaitLimit);
  std::string SttyBefore() const;
  std::string SttyAfter() const;

  // A tmux format, e.g. "#{alternate_on} #{keypad_flag}".
  std::string Format(std::string_view format);
  void Resize(int width, int height);
  // Closes the pane's terminal, as closing a terminal window does.
  void KillPane();

  // A scratch directory that lives as long as the session.
  const std::filesystem::path& Directory() const { return directory_.path(); }
  // The XDG_STATE_HOME of the session's commands unless the options name
  // another, under Directory(): a program's rescue files stay there.
  std::filesystem::path StateHome() const { return directory_.path() / "state"; }

  // Runs tmux on this session's server; its standard output.
  std::string Tmux(const std::vector<std::string>& args);

 private:
  std::string socket_;
  qm_test::TempDir directory_;
  bool started_ = false;
};

// Runs a program with its standard input from a file (or /dev/null) and
// returns its exit status and what it wrote to stdout and stderr.
struct RunResult {
  ExitStatus status;
  std::string out;
  std::string err;
};
RunResult RunCommand(const std::vector<std::string>& argv,
                     const std::string& stdin_path = "/dev/null");

// The strings as an exec argument or environment list, null-terminated.
std::vector<char*> Pointers(std::vector<std::string>& strings);

// Whether a process still runs (and is not a zombie).
bool ProcessRuns(int pid);
// Reads a pid that a program wrote to a file; 0 until it is there.
int ReadPidFile(const std::filesystem::path& path);

}  // namespace e2e
