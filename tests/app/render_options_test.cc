// SPDX-License-Identifier: GPL-2.0-or-later
// The command lines of `quavermill render` and `quavermill vgm`: the values
// at the ends of each range are taken, as the usage text gives them.
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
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
      {{"--tail", "60"}, [](const auto& l) { return l.tail_seconds; }, 60},
      {{"--tail", "0"}, [](const auto& l) { return l.tail_seconds; }, 0},
      {{"--fade", "3600"}, [](const auto& l) { return l.fade_seconds; }, 3'600},
      {{"--fade", "0"}, [](const auto& l) { return l.fade_seconds; }, 0},
      {{"--seconds", "86400"}, [](const auto& l) { return l.seconds; }, 86'400},
      {{"--seconds", "0.001"}, [](const auto& l) { return l.seconds; }, 0.001},
      {{"--rate", "8000"}, [](const auto& l) { return l.rate_hz; }, 8'000},
      {{"--rate", "192000"}, [](const auto& l) { return l.rate_hz; }, 192'000},
      {{"--passes", "1"}, [](const auto& l) { return l.passes; }, 1},
      {{"--passes", "1000"}, [](const auto& l) { return l.passes; }, 1'000},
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

namespace {

// The value a row's field holds after a parse, as a number.
template <class Line>
double FieldValue(const app::OptionRow<Line>& row, const Line& line) {
  return std::visit(
      [&](auto field) -> double {
        using T = std::remove_reference_t<decltype(line.*field)>;
        if constexpr (std::is_arithmetic_v<T>) {
          return static_cast<double>(line.*field);
        } else {
          return -1;
        }
      },
      row.field);
}

std::string Text(double v) {
  std::ostringstream s;
  s << std::setprecision(12) << v;
  return s.str();
}

// Every ranged option of a table at both ends of its range and just beyond
// them, every default as the parse leaves it, and a line of the usage each.
template <class Line>
void CheckTable(std::span<const app::OptionRow<Line>> rows,
                app::Parsed<Line> (*parse)(const std::vector<std::string>&),
                const std::string& usage, const std::vector<std::string>& before) {
  const auto run = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"song.qvm", "-o", "out"};
    args.insert(args.end(), before.begin(), before.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return parse(args);
  };
  const app::Parsed<Line> plain = run({});
  ASSERT_EQ(plain.outcome, app::CommandOutcome::kRun) << plain.error;
  for (const app::OptionRow<Line>& row : rows) {
    const std::string name = row.name;
    SCOPED_TRACE(name);
    if (row.default_value) {
      EXPECT_EQ(FieldValue(row, plain.line), *row.default_value);
    }
    EXPECT_NE(usage.find("  " + name + " "), std::string::npos) << usage;
    if (row.kind != app::OptionKind::kWholeNumber && row.kind != app::OptionKind::kSeconds) {
      continue;
    }
    const app::OptionLimits& l = row.limits;
    EXPECT_NE(usage.find(app::RangeText(l)), std::string::npos) << usage;
    const double step = row.kind == app::OptionKind::kWholeNumber ? 1 : 0.001;
    const double lowest = l.lo_open ? l.lo + step : l.lo;
    for (const double taken : {lowest, l.hi}) {
      const app::Parsed<Line> p = run({name, Text(taken)});
      EXPECT_EQ(p.outcome, app::CommandOutcome::kRun) << Text(taken) << ": " << p.error;
      EXPECT_EQ(FieldValue(row, p.line), taken);
    }
    for (const double refused : {l.lo_open ? l.lo : l.lo - step, l.hi + step}) {
      const app::Parsed<Line> p = run({name, Text(refused)});
      EXPECT_EQ(p.outcome, app::CommandOutcome::kError) << Text(refused);
      EXPECT_NE(p.error.find(name + " needs "), std::string::npos) << p.error;
      EXPECT_NE(p.error.find(app::RangeText(l) + ", not '" + Text(refused) + "'"),
                std::string::npos)
          << p.error;
    }
  }
}

TEST(RenderOptions, TheTableGivesTheParserTheUsageAndTheRanges) {
  CheckTable(app::RenderOptionTable(), &app::ParseRenderCommandLine, app::RenderUsage(), {});
}

TEST(VgmOptions, TheTableGivesTheParserTheUsageAndTheRanges) {
  CheckTable(app::VgmOptionTable(), &app::ParseVgmCommandLine, app::VgmUsage(), {"--no-loop"});
}

TEST(RenderOptions, RangeTextSaysWhetherTheLowEndIsTaken) {
  EXPECT_EQ(app::RangeText({0, 60}), "from 0 to 60");
  EXPECT_EQ(app::RangeText({0, 86'400, true}), "above 0 up to 86400");
}

}  // namespace
