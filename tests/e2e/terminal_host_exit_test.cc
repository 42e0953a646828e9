// The terminal host's life cycle, through terminal_host_demo in tmux: the
// terminal comes back as it was on every way out, what went to stderr shows
// after it, and the program ends when its terminal goes away.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

// A sanitizer reports a crash itself and exits with a code of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizer = true;
#else
constexpr bool kSanitizer = false;
#endif

constexpr const char* kChatter = "chatter on stderr";

struct ExitCase {
  std::string name;
  std::vector<std::string> args;
  std::string key;      // typed to end it (tmux key name), or
  int signal = 0;       // sent to end it
  int status;           // what the shell sees: 128 + the signal for a signal
  std::string message;  // shown after the terminal is back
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
  tmux.StartWatched(command);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  EXPECT_EQ(tmux.Format("#{alternate_on} #{keypad_cursor_flag}"), "1 1");
  EXPECT_FALSE(tmux.WaitForText(kChatter, 100ms)) << "stderr landed on the screen";

  if (!c.key.empty()) tmux.SendKeys({c.key});
  if (c.signal != 0) {
    if (!c.key.empty()) std::this_thread::sleep_for(100ms);  // the key reaches the program first
    ASSERT_EQ(kill(e2e::ReadPidFile(pid_file), c.signal), 0);
  }
  const std::optional<int> status = tmux.WatchedStatus(10s);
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
  EXPECT_TRUE(tmux.WaitForOutput(kChatter, 1s));
  if (!c.message.empty()) {
    EXPECT_TRUE(tmux.WaitForOutput(c.message, 1s)) << c.message;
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
        ExitCase{
            "SigtermWhileTheProgramNeverReadsAKey", {"--busy"}, "b", SIGTERM, 128 + SIGTERM, ""},
        ExitCase{"Segfault", {"--crash=segv"}, "!", 0, 128 + SIGSEGV, ""},
        ExitCase{"StackOverflow", {"--crash=overflow"}, "!", 0, 128 + SIGSEGV, ""},
        ExitCase{"Abort", {"--crash=abort"}, "!", 0, 128 + SIGABRT, ""},
        ExitCase{"Terminate", {"--crash=terminate"}, "!", 0, 128 + SIGABRT, "terminate called"}),
    [](const testing::TestParamInfo<ExitCase>& way) { return way.param.name; });

bool EndsWithin(int pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (e2e::ProcessRuns(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(TerminalGoneTest, TheProgramEndsWhenItsTerminalCloses) {
  TmuxSession tmux;
  const std::string pid_file = (tmux.Directory() / "pid").string();
  tmux.Start({QM_DEMO_PATH, "--pid-file=" + pid_file});
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  const int pid = e2e::ReadPidFile(pid_file);
  ASSERT_GT(pid, 0);
  tmux.KillPane();
  EXPECT_TRUE(EndsWithin(pid, 5s));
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
  EXPECT_TRUE(EndsWithin(pid, 5s));
}

TEST(NoTerminalTest, AnUnknownTerminalTypeIsSaidAndExitsNonzero) {
  TmuxSession tmux;
  e2e::SessionOptions options;
  options.term = "no-such-terminal";
  tmux.StartWatched({QM_DEMO_PATH}, options);
  EXPECT_EQ(tmux.WatchedStatus(), 1);
  EXPECT_TRUE(tmux.WaitForOutput("cannot use the terminal type \"no-such-terminal\""));
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
}

TEST(NoTerminalTest, SaysSoAndExitsNonzero) {
  const e2e::RunResult result = e2e::RunCommand({QM_DEMO_PATH});
  EXPECT_NE(result.status.code, 0);
  EXPECT_EQ(result.status.signal, 0);
  EXPECT_NE(result.err.find("needs a terminal"), std::string::npos) << result.err;
}

}  // namespace
