// SPDX-License-Identifier: GPL-2.0-or-later
// The real quavermill binary in a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

using namespace std::chrono_literals;

TEST(QuavermillTest, StartsShowsItsScreenAndAltXGivesTheTerminalBack) {
  e2e::TmuxSession tmux;
  tmux.StartWatched({QM_EDITOR_PATH});
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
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

// The help and the version are the output: a write that fails is an error.
class InformationTest : public testing::TestWithParam<std::string> {};

TEST_P(InformationTest, ToAFullDeviceFailsWithAMessage) {
  const e2e::RunResult result =
      e2e::RunCommand({"sh", "-c", "exec \"$0\" \"$1\" >/dev/full", QM_EDITOR_PATH, GetParam()});
  EXPECT_EQ(result.status, (e2e::ExitStatus{1, 0}));
  EXPECT_NE(result.err.find("quavermill: cannot write to standard output: No space left on device"),
            std::string::npos)
      << result.err;
}

TEST_P(InformationTest, ToAPipeSucceeds) {
  const e2e::RunResult result = e2e::RunCommand({QM_EDITOR_PATH, GetParam()});
  EXPECT_EQ(result.status, (e2e::ExitStatus{0, 0}));
  EXPECT_NE(result.out.find("quavermill"), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Options, InformationTest, testing::Values("--help", "--version"),
                         [](const testing::TestParamInfo<std::string>& option) {
                           return option.param.substr(2);
                         });

// Silence is said after the exit only when the user did not ask for it.
struct SilenceCase {
  std::string name;
  std::vector<std::string> args;
  std::string driver;  // SDL_AUDIODRIVER
  bool said;
};

void PrintTo(const SilenceCase& c, std::ostream* os) {
  *os << c.name;
}

class SilenceTest : public testing::TestWithParam<SilenceCase> {};

TEST_P(SilenceTest, IsSaidOnlyWhenNotAskedFor) {
  const SilenceCase& c = GetParam();
  e2e::TmuxSession tmux;
  e2e::SessionOptions options;
  options.env["SDL_AUDIODRIVER"] = c.driver;
  options.width = 160;  // the line on one row
  std::vector<std::string> command = {QM_EDITOR_PATH};
  command.insert(command.end(), c.args.begin(), c.args.end());
  tmux.StartWatched(command, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
  const auto output = tmux.OutputOfEndedProgram();
  ASSERT_TRUE(output.has_value());
  const auto said = std::count_if(output->begin(), output->end(), [](const std::string& row) {
    return row.find("running silently") != std::string::npos;
  });
  EXPECT_EQ(said, c.said ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SilenceTest,
    testing::Values(SilenceCase{"NoAudioOption", {"--no-audio"}, "nosuchdriver", false},
                    SilenceCase{"NoDevice", {}, "nosuchdriver", true}),
    [](const testing::TestParamInfo<SilenceCase>& way) { return way.param.name; });

}  // namespace
