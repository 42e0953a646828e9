// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal host's life cycle, through terminal_host_demo in tmux: the
// terminal comes back as it was on every way out, what went to stderr shows
// after it, and the program ends when its terminal goes away.
#include <signal.h>
#include <string.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/settled_screen.h"
#include "tests/e2e/terminal_host_demo.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;
using namespace std::chrono_literals;

// A sanitizer reports a crash itself and exits with a code of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizer = true;
#else
constexpr bool kSanitizer = false;
#endif

constexpr const char* kChatter = "chatter on stderr";

std::string TextOf(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = qm_test::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

struct ExitCase {
  std::string name;
  std::vector<std::string> args;
  std::string key;      // typed to end it (tmux key name), or
  int signal = 0;       // sent to end it (after the key, once the program has read it)
  int status;           // what the shell sees: 128 + the signal for a signal
  std::string message;  // shown after the terminal is back
  bool busy = false;    // after the first key the program holds the machine for ever
};

void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

class ExitPathTest : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitPathTest, GivesTheTerminalBackAsItWasFound) {
  const ExitCase& c = GetParam();
  TmuxSession tmux;
  const std::string pid_file = (tmux.Directory() / "pid").string();
  std::vector<std::string> command = {QM_DEMO_PATH, std::string("--stderr=") + kChatter,
                                      "--pid-file=" + pid_file};
  command.insert(command.end(), c.args.begin(), c.args.end());
  e2e::SessionOptions options;
  if (!c.key.empty() && c.args.size() == 1 && c.args[0].starts_with("--crash=")) {
    // A sanitizer's report of the crash made here is expected: it goes
    // beside the test, not where scripts/test.sh looks for findings.
    for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      const char* set = std::getenv(name);
      options.env[name] = std::string(set != nullptr ? set : "") +
                          ":log_path=" + (tmux.Directory() / "expected-report").string();
    }
  }
  const fs::path busy_file = tmux.Directory() / "busy";
  if (c.busy) command.push_back("--busy=" + busy_file.string());
  tmux.StartWatched(command, options);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{keypad_cursor_flag}"), "1 1");
  // The chatter was written before the first frame; the whole picture shows
  // once two keys typed after it have been drawn.
  if (!c.busy) {
    EXPECT_TRUE(e2e::DemoSettled(tmux));
  }
  EXPECT_FALSE(tmux.Shows(kChatter)) << "stderr landed on the screen";

  if (!c.key.empty()) tmux.SendKeys({c.key});
  if (c.signal != 0) {
    if (c.busy) {
      ASSERT_TRUE(e2e::WaitUntil([&] { return fs::exists(busy_file); }));
    }
    ASSERT_EQ(kill(e2e::ReadPidFile(pid_file), c.signal), 0);
  }
  const std::optional<int> status = tmux.WatchedStatus();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  if (c.status == 128 + SIGSEGV && kSanitizer) {
    EXPECT_NE(*status, 0);
  } else {
    EXPECT_EQ(*status, c.status);
  }
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
            "0 1 0 0");
  // Printed after the terminal came back: on the normal screen, so visible.
  EXPECT_TRUE(tmux.WaitForOutput(kChatter));
  if (!c.message.empty()) {
    EXPECT_TRUE(tmux.WaitForOutput(c.message)) << c.message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitPathTest,
    testing::Values(
        ExitCase{"AltX", {}, "M-x", 0, 0, ""},
        ExitCase{"Fatal", {"--crash=fatal"}, "!", 0, 3, "terminal_host_demo: the disk is on fire"},
        ExitCase{"UncaughtException",
                 {"--crash=exception"},
                 "!",
                 0,
                 255,
                 "Internal error: something broke"},
        ExitCase{"Sigint", {}, "", SIGINT, 128 + SIGINT, ""},
        ExitCase{"Sigterm", {}, "", SIGTERM, 128 + SIGTERM, ""},
        ExitCase{"Sighup", {}, "", SIGHUP, 128 + SIGHUP, ""},
        // Every other signal whose default action ends the process stops it the same way.
        ExitCase{"Sigquit", {}, "", SIGQUIT, 128 + SIGQUIT, ""},
        ExitCase{"Sigalrm", {}, "", SIGALRM, 128 + SIGALRM, ""},
        ExitCase{"Sigusr1", {}, "", SIGUSR1, 128 + SIGUSR1, ""},
        ExitCase{"Sigusr2", {}, "", SIGUSR2, 128 + SIGUSR2, ""},
        ExitCase{"Sigxcpu", {}, "", SIGXCPU, 128 + SIGXCPU, ""},
        ExitCase{"Sigvtalrm", {}, "", SIGVTALRM, 128 + SIGVTALRM, ""},
        ExitCase{"Sigprof", {}, "", SIGPROF, 128 + SIGPROF, ""},
        ExitCase{"Sigpwr", {}, "", SIGPWR, 128 + SIGPWR, ""},
        ExitCase{"Sigstkflt", {}, "", SIGSTKFLT, 128 + SIGSTKFLT, ""},
        ExitCase{"Sigio", {}, "", SIGIO, 128 + SIGIO, ""},
        ExitCase{"Sigrtmin", {}, "", SIGRTMIN, 128 + SIGRTMIN, ""},
        ExitCase{"Sigrtmax", {}, "", SIGRTMAX, 128 + SIGRTMAX, ""},
        ExitCase{"SigtermWhileTheProgramNeverReadsAKey", {}, "b", SIGTERM, 128 + SIGTERM, "", true},
        ExitCase{"Segfault", {"--crash=segv"}, "!", 0, 128 + SIGSEGV, ""},
        ExitCase{"StackOverflow", {"--crash=overflow"}, "!", 0, 128 + SIGSEGV, ""},
        ExitCase{"Abort", {"--crash=abort"}, "!", 0, 128 + SIGABRT, ""},
        ExitCase{"Terminate", {"--crash=terminate"}, "!", 0, 128 + SIGABRT, "terminate called"}),
    [](const testing::TestParamInfo<ExitCase>& way) { return way.param.name; });

// Signals that stand for a failed write do not end the program: the write
// fails where it happens instead.
class IgnoredSignalTest : public testing::TestWithParam<int> {};

TEST_P(IgnoredSignalTest, LeavesTheProgramRunning) {
  TmuxSession tmux;
  const std::string pid_file = (tmux.Directory() / "pid").string();
  tmux.StartWatched({QM_DEMO_PATH, "--pid-file=" + pid_file});
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  ASSERT_EQ(kill(e2e::ReadPidFile(pid_file), GetParam()), 0);
  tmux.SendKeys({"a"});
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, "Key 001: 61"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

INSTANTIATE_TEST_SUITE_P(WriteFailures, IgnoredSignalTest, testing::Values(SIGPIPE, SIGXFSZ),
                         [](const testing::TestParamInfo<int>& sig) {
                           return std::string(sigabbrev_np(sig.param));
                         });

// A save past `ulimit -f` fails as a save, with the program and the file
// that was there before intact.
TEST(FileSizeLimitTest, ASaveBeyondTheLimitFailsAndTheProgramRunsOn) {
  TmuxSession tmux;
  qm_test::WriteFile(tmux.Directory() / "DEMO.DAT", {'o', 'l', 'd'});
  e2e::SessionOptions options;
  options.cwd = tmux.Directory();
  // 8 blocks of 512 bytes.
  tmux.StartWatched({"sh", "-c", "ulimit -f 8; exec \"$@\"", "sh", QM_DEMO_PATH, "--save=65536"},
                    options);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  tmux.SendKeys({"w"});
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, "Save failed: "));
  EXPECT_EQ(TextOf(tmux.Directory() / "DEMO.DAT"), "old");
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
}

// A hang-up comes twice when the program runs from a shell (the kernel's and
// the shell's), a logout sends SIGTERM and SIGHUP together: the stop signals
// after the first must not cut the normal stop short (it may be writing the
// rescue file). The demo's stop waits at a gate that the test opens once the
// later signals have reached the program.
struct MoreSignalsCase {
  std::string name;
  std::vector<int> signals;  // the first, then the others during the stop
};

void PrintTo(const MoreSignalsCase& c, std::ostream* os) {
  *os << c.name;
}

// Whether any of the signals is still pending for the process (generated,
// not yet taken by a handler): /proc's SigPnd (its threads) and ShdPnd (the
// process). A process that is gone has none.
bool Pending(int pid, const std::vector<int>& signals) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  unsigned long long pending = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:"))
      pending |= std::stoull(line.substr(7), nullptr, 16);
  }
  for (const int sig : signals) {
    if (pending & (1ull << (sig - 1))) return true;
  }
  return false;
}

class MoreStopSignalsTest : public testing::TestWithParam<MoreSignalsCase> {};

TEST_P(MoreStopSignalsTest, DoNotCutTheNormalStopShort) {
  const MoreSignalsCase& c = GetParam();
  TmuxSession tmux;
  const std::string pid_file = (tmux.Directory() / "pid").string();
  const fs::path stop_file = tmux.Directory() / "stopped";
  const fs::path gate = tmux.Directory() / "gate";
  tmux.StartWatched({QM_DEMO_PATH, "--pid-file=" + pid_file, "--stop-file=" + stop_file.string(),
                     "--stop-gate=" + gate.string()});
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  const int pid = e2e::ReadPidFile(pid_file);
  ASSERT_EQ(kill(pid, c.signals.front()), 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return fs::exists(gate.string() + ".waiting"); }))
      << "the normal stop did not begin";
  const std::vector<int> later(c.signals.begin() + 1, c.signals.end());
  for (const int sig : later)
    ASSERT_EQ(kill(pid, sig), 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !Pending(pid, later); }));
  qm_test::WriteFile(gate, {});
  EXPECT_EQ(tmux.WatchedStatus(), 128 + c.signals.front());
  EXPECT_EQ(TextOf(stop_file), "stopped\n");
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MoreStopSignalsTest,
    testing::Values(MoreSignalsCase{"HangUpTwice", {SIGHUP, SIGHUP}},
                    MoreSignalsCase{"Logout", {SIGTERM, SIGHUP}},
                    MoreSignalsCase{"InterruptThreeTimes", {SIGINT, SIGINT, SIGINT}},
                    // SIGALRM also ends the grace time, which this one must not.
                    MoreSignalsCase{"HangUpThenAnAlarm", {SIGHUP, SIGALRM}}),
    [](const testing::TestParamInfo<MoreSignalsCase>& way) { return way.param.name; });

TEST(TerminalGoneTest, TheNormalStopRunsWhenTheTerminalOfAShellCloses) {
  TmuxSession tmux;
  const std::filesystem::path stop_file = tmux.Directory() / "stopped";
  tmux.Start({"bash", "--norc", "--noprofile", "-i"});
  tmux.SendText(std::string(QM_DEMO_PATH) + " --stop-file=" + stop_file.string());
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  tmux.KillPane();
  EXPECT_TRUE(e2e::WaitUntil([&] { return fs::exists(stop_file); }));  // renamed into place whole
  EXPECT_EQ(TextOf(stop_file), "stopped\n");
}

bool Ends(int pid) {
  return e2e::WaitUntil([&] { return !e2e::ProcessRuns(pid); });
}

TEST(TerminalGoneTest, TheProgramEndsWhenItsTerminalCloses) {
  TmuxSession tmux;
  const std::string pid_file = (tmux.Directory() / "pid").string();
  tmux.Start({QM_DEMO_PATH, "--pid-file=" + pid_file});
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  const int pid = e2e::ReadPidFile(pid_file);
  ASSERT_GT(pid, 0);
  tmux.KillPane();
  EXPECT_TRUE(Ends(pid));
}

TEST(TerminalGoneTest, TheProgramEndsWhenItsTerminalClosesEvenWithHangUpsIgnored) {
  TmuxSession tmux;
  const std::string pid_file = (tmux.Directory() / "pid").string();
  tmux.Start(
      {"sh", "-c", "trap '' HUP; exec \"$0\" \"$@\"", QM_DEMO_PATH, "--pid-file=" + pid_file});
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  const int pid = e2e::ReadPidFile(pid_file);
  ASSERT_GT(pid, 0);
  tmux.KillPane();
  EXPECT_TRUE(Ends(pid));
}

// A terminal type terminfo does not know, or one that cannot move its
// cursor, is refused in one line before anything is drawn.
struct TermCase {
  std::string term;
  std::string message;
};

void PrintTo(const TermCase& c, std::ostream* os) {
  *os << c.term;
}

class UnusableTerminalTest : public testing::TestWithParam<TermCase> {};

TEST_P(UnusableTerminalTest, IsSaidAndExitsNonzero) {
  TmuxSession tmux;
  e2e::SessionOptions options;
  options.term = GetParam().term;
  options.width = 120;  // the message on one row
  tmux.StartWatched({QM_DEMO_PATH}, options);
  EXPECT_EQ(tmux.WatchedStatus(), 1);
  EXPECT_TRUE(tmux.WaitForOutput(GetParam().message)) << GetParam().message;
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Types, UnusableTerminalTest,
    testing::Values(
        TermCase{"no-such-terminal", "cannot use the terminal type \"no-such-terminal\""},
        TermCase{"dumb", "cannot use the terminal type \"dumb\": it cannot move the cursor"}),
    [](const testing::TestParamInfo<TermCase>& type) {
      return type.param.term == "dumb" ? std::string("Dumb") : std::string("Unknown");
    });

TEST(NoTerminalTest, SaysSoAndExitsNonzero) {
  const e2e::RunResult result = e2e::RunCommand({QM_DEMO_PATH});
  EXPECT_NE(result.status.code, 0);
  EXPECT_EQ(result.status.signal, 0);
  EXPECT_NE(result.err.find("needs a terminal"), std::string::npos) << result.err;
}

}  // namespace
