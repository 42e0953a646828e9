// The command lines of `quavermill render` and `quavermill vgm`: the values
// at the ends of each range are taken, as the usage text gives them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/render_options.h"

namespace {

using app::CommandOutcome;

struct AcceptedEnd {
  std::vector<std::string> args;  // after "SONG -o OUT"
  std::function<double(const app::RenderCommandLine&)> field;
  double value;
};

TEST(RenderOptions, TakeTheEndsOfTheirRanges) {
  const AcceptedEnd cases[] = {
      {{"--tail", "60"}, [](const auto& l) { return l.tail_seconds.value_or(-1); }, 60},
      {{"--tail", "0"}, [](const auto& l) { return l.tail_seconds.value_or(-1); }, 0},
      {{"--fade", "3600"}, [](const auto& l) { return l.fade_seconds; }, 3'600},
      {{"--fade", "0"}, [](const auto& l) { return l.fade_seconds; }, 0},
      {{"--seconds", "86400"}, [](const auto& l) { return l.seconds.value_or(-1); }, 86'400},
      {{"--seconds", "0.001"}, [](const auto& l) { return l.seconds.value_or(-1); }, 0.001},
      {{"--rate", "8000"}, [](const auto& l) { return l.rate_hz; }, 8'000},
      {{"--rate", "192000"}, [](const auto& l) { return l.rate_hz; }, 192'000},
      {{"--passes", "1"}, [](const auto& l) { return l.passes.value_or(-1); }, 1},
      {{"--passes", "1000"}, [](const auto& l) { return l.passes.value_or(-1); }, 1'000},
  };
  for (const AcceptedEnd& c : cases) {
    std::vector<std::string> args = {"song.qvm", "-o", "out.wav"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto parsed = app::ParseRenderCommandLine(args);
    const std::string option = c.args[0] + " " + c.args[1];
    EXPECT_EQ(parsed.outcome, CommandOutcome::kRun) << option << ": " << parsed.error;
    EXPECT_EQ(c.field(parsed.line), c.value) << option;
  }
}

TEST(VgmOptions, TakeTheEndsOfTheTail) {
  for (const char* tail : {"0", "60"}) {
    const auto parsed =
        app::ParseVgmCommandLine({"song.qvm", "-o", "out.vgm", "--no-loop", "--tail", tail});
    EXPECT_EQ(parsed.outcome, CommandOutcome::kRun) << tail << ": " << parsed.error;
    EXPECT_EQ(parsed.line.tail_seconds, std::stod(tail));
  }
}

}  // namespace
