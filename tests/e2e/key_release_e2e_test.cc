// SPDX-License-Identifier: GPL-2.0-or-later
// Key releases from the terminal, with the real program: on a pseudo-
// terminal that plays a terminal speaking the kitty keyboard protocol (it
// answers the query, sends key events) or one that stays silent, and in
// tmux, which does not answer. The program asks once, pushes its flags only
// on an answer, pops them before it leaves the alternate screen, and gives
// the terminal's settings back.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kQuery = "\x1b[?u";
constexpr std::string_view kPush = "\x1b[>27u";
constexpr std::string_view kPop = "\x1b[<u";
constexpr std::string_view kLeaveAlternate = "\x1b[?1049l";

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// The program on a pseudo-terminal of 80 x 25; what it writes is kept.
class PtyTerminal {
 public:
  explicit PtyTerminal(std::vector<std::string> args, const std::string& cwd) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      std::vector<char*> argv = e2e::Pointers(args);
      execv(argv[0], argv.data());
      _exit(127);
    }
    tcgetattr(master_, &before_);
  }
  ~PtyTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  void Type(std::string_view bytes) {
    [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  // Reads until `what` has been written `times` times, or the time is up.
  bool WaitFor(std::string_view what, std::size_t times = 1, std::chrono::seconds limit = 20s) {
    const auto give_up = Clock::now() + limit;
    while (Count(output_, what) < times) {
      if (Clock::now() >= give_up || !ReadSome(100)) {
        if (Clock::now() >= give_up) return false;
      }
    }
    return true;
  }
  // Waits for the program to end; its exit status.
  int Finish() {
    const auto give_up = Clock::now() + 20s;
    int status = 0;
    while (Clock::now() < give_up) {
      ReadSome(50);
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        while (ReadSome(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }
  const std::string& Output() const { return output_; }
  bool SettingsGivenBack() {
    termios after{};
    tcgetattr(master_, &after);
    return after.c_lflag == before_.c_lflag && after.c_iflag == before_.c_iflag &&
           after.c_oflag == before_.c_oflag;
  }

 private:
  bool ReadSome(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  termios before_{};
  std::string output_;
};

class KeyRelease : public testing::Test {
 protected:
  std::vector<std::string> Command(std::vector<std::string> more = {}) {
    std::vector<std::string> c = {QM_EDITOR_PATH, "--no-audio"};
    c.insert(c.end(), more.begin(), more.end());
    return c;
  }
  qm_test::TempDir dir_;
};

TEST_F(KeyRelease, ATerminalThatAnswersGetsTheFlagsAndTheirKeyEventsWork) {
  PtyTerminal terminal(Command(), dir_.path().string());
  ASSERT_TRUE(terminal.WaitFor(kQuery)) << "the program asks at start";
  ASSERT_TRUE(terminal.WaitFor("(F1=Help)"));
  EXPECT_EQ(Count(terminal.Output(), kPush), 0u) << "nothing pushed before the answer";
  terminal.Type("\x1b[?0u");
  ASSERT_TRUE(terminal.WaitFor(kPush));
  // F2 and notes as the protocol sends them: press, release; Shift's text.
  terminal.Type("\x1b[Q\x1b[1;1:3Q");
  ASSERT_TRUE(terminal.WaitFor("Chn9"));
  terminal.Type("\x1b[122;;122u\x1b[122;1:3u\x1b[120;2;88u\x1b[120;2:3u");
  ASSERT_TRUE(terminal.WaitFor("C-2"));
  ASSERT_TRUE(terminal.WaitFor("D-2"));
  // Esc and Alt-X by the protocol too.
  terminal.Type("\x1b[27u\x1b[27;1:3u\x1b[120;3u");
  EXPECT_EQ(terminal.Finish(), 0);
  const std::string& out = terminal.Output();
  EXPECT_EQ(Count(out, kQuery), 1u);
  EXPECT_EQ(Count(out, kPush), 1u);
  ASSERT_EQ(Count(out, kPop), 1u);
  const std::size_t pop = out.find(kPop);
  const std::size_t leave = out.rfind(kLeaveAlternate);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(pop, leave) << "popped on the alternate screen, whose stack it is";
  EXPECT_GT(pop, out.find(kPush));
  EXPECT_TRUE(terminal.SettingsGivenBack());
}

TEST_F(KeyRelease, ATerminalThatStaysSilentIsAskedOnceAndNothingMore) {
  PtyTerminal terminal(Command(), dir_.path().string());
  ASSERT_TRUE(terminal.WaitFor(kQuery));
  ASSERT_TRUE(terminal.WaitFor("(F1=Help)"));
  terminal.Type("\x1b[Qz");  // legacy keys as ever
  ASSERT_TRUE(terminal.WaitFor("C-2"));
  terminal.Type("\x1b\x1bx");  // Esc, then Alt-X
  EXPECT_EQ(terminal.Finish(), 0);
  EXPECT_EQ(Count(terminal.Output(), kQuery), 1u);
  EXPECT_EQ(Count(terminal.Output(), "\x1b[>"), 0u);
  EXPECT_EQ(Count(terminal.Output(), kPop), 0u);
  EXPECT_TRUE(terminal.SettingsGivenBack());
}

TEST_F(KeyRelease, NoKeyReleaseAsksNothing) {
  PtyTerminal terminal(Command({"--no-key-release"}), dir_.path().string());
  ASSERT_TRUE(terminal.WaitFor("(F1=Help)"));
  terminal.Type("\x1bx");
  EXPECT_EQ(terminal.Finish(), 0);
  EXPECT_EQ(Count(terminal.Output(), kQuery), 0u);
  EXPECT_EQ(Count(terminal.Output(), "\x1b[>"), 0u);
}

// tmux answers the device attributes but not the keyboard query: the
// program pushes nothing, draws as ever, and its keys work as ever.
TEST_F(KeyRelease, InTmuxNothingIsPushedAndNothingBreaks) {
  e2e::TmuxSession tmux;
  const std::filesystem::path log = tmux.Directory() / "pane.log";
  const std::filesystem::path go = tmux.Directory() / "go";
  // The pane's output is piped to a file from before the program starts.
  e2e::SessionOptions options;
  options.cwd = tmux.Directory();
  const std::string wait = "while [ ! -e '" + go.string() + "' ]; do sleep 0.01; done; exec " +
                           QM_EDITOR_PATH + " --no-audio";
  tmux.Start({"/bin/sh", "-c", wait}, options);
  tmux.Tmux({"pipe-pane", "-O", "cat >> '" + log.string() + "'"});
  qm_test::WriteFile(go, std::vector<std::uint8_t>{});
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  tmux.SendKeys({"F2"});
  ASSERT_TRUE(tmux.WaitForText("Chn9"));
  tmux.SendText("zx");
  ASSERT_TRUE(tmux.WaitForText("D-2"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  for (const std::string& row : tmux.Capture())
    EXPECT_EQ(row.find("?u"), std::string::npos) << row;
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
  const std::vector<std::uint8_t> bytes = qm_test::ReadFile(log);
  const std::string written(bytes.begin(), bytes.end());
  EXPECT_EQ(Count(written, kQuery), 1u);
  EXPECT_EQ(Count(written, "\x1b[>"), 0u);
  EXPECT_EQ(Count(written, kPop), 0u);
}

}  // namespace
