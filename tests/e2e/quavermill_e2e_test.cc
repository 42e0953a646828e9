// The real quavermill binary in a terminal.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

TEST(QuavermillTest, StartsShowsItsScreenAndAltXGivesTheTerminalBack) {
  e2e::TmuxSession tmux;
  tmux.StartWatched({QM_EDITOR_PATH});
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(10s), 0);
  EXPECT_EQ(tmux.SttyAfter(), tmux.SttyBefore());
  EXPECT_EQ(tmux.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
            "0 1 0 0");
}

TEST(QuavermillTest, ExitsWithCodeZeroOnAltX) {
  e2e::TmuxSession tmux;
  tmux.Start({QM_EDITOR_PATH});
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

TEST(QuavermillTest, WithoutATerminalSaysSoAndExitsNonzero) {
  const e2e::RunResult result = e2e::RunCommand({QM_EDITOR_PATH});
  EXPECT_EQ(result.status, (e2e::ExitStatus{1, 0}));
  EXPECT_NE(result.err.find("quavermill: needs a terminal"), std::string::npos) << result.err;
}

TEST(QuavermillTest, HelpNeedsNoTerminal) {
  const e2e::RunResult result = e2e::RunCommand({QM_EDITOR_PATH, "--help"});
  EXPECT_EQ(result.status, (e2e::ExitStatus{0, 0}));
  EXPECT_FALSE(result.out.empty());
}

}  // namespace
