// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/render_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

using RenderRow = OptionRow<RenderCommandLine>;
using VgmRow = OptionRow<VgmCommandLine>;
using K = OptionKind;

constexpr double kMaxTailSeconds = 60;
constexpr OptionLimits kTailLimits{0, kMaxTailSeconds};

const RenderRow kRenderOptions[] = {
    {"-o",
     K::kPath,
     "OUT",
     {},
     {},
     "",
     "the output, by its extension: .wav, .flac, .ogg or .aiff",
     "",
     &RenderCommandLine::output},
    {"--rate",
     K::kWholeNumber,
     "HZ",
     {8'000, 192'000},
     44'100,
     "",
     "Hz",
     "49716: the chip's own",
     &RenderCommandLine::rate_hz},
    {"--format",
     K::kSampleFormat,
     "F",
     {},
     {},
     "pcm16",
     "pcm16, pcm24 or float (.wav, .flac, .aiff)",
     "",
     &RenderCommandLine::format},
    {"--passes",
     K::kWholeNumber,
     "N",
     {1, 1'000},
     1,
     "",
     "passes through the song",
     "",
     &RenderCommandLine::passes},
    {"--seconds",
     K::kSeconds,
     "S",
     {0, 86'400, true},
     {},
     "",
     "S seconds instead of passes",
     "",
     &RenderCommandLine::seconds},
    {"--tail", K::kSeconds, "S", kTailLimits, 2, "", "a tail of S seconds, notes released", "",
     &RenderCommandLine::tail_seconds},
    {"--fade",
     K::kSeconds,
     "S",
     {0, 3'600},
     0,
     "",
     "fade out over the last S seconds",
     "",
     &RenderCommandLine::fade_seconds},
    {"--stems",
     K::kFlag,
     "",
     {},
     {},
     "",
     "also one file per channel that sounds: OUT-ch1.wav ...",
     "",
     &RenderCommandLine::stems},
};

const VgmRow kVgmOptions[] = {
    {"-o", K::kPath, "OUT.vgm", {}, {}, "", "the output", "", &VgmCommandLine::output},
    {"--no-loop",
     K::kFlag,
     "",
     {},
     {},
     "",
     "one pass, then every note released and a tail, no loop",
     "",
     &VgmCommandLine::no_loop},
    {"--tail", K::kSeconds, "S", kTailLimits, 2, "", "with --no-loop: the tail", "",
     &VgmCommandLine::tail_seconds},
};

bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

bool Within(double v, const OptionLimits& limits) {
  return v <= limits.hi && (limits.lo_open ? v > limits.lo : v >= limits.lo);
}

// What the value of an option is: a number, a format or a path; "" when
// `text` is one, else the error.
struct Value {
  std::string error;
  double number = 0;
  std::optional<render::SampleFormat> format;
};

template <class Line>
Value ReadValue(const OptionRow<Line>& row, const std::string& text) {
  Value v;
  const std::string name = row.name;
  switch (row.kind) {
    case K::kWholeNumber: {
      int n = 0;
      if (!ParseInt(text, n) || !Within(n, row.limits)) {
        v.error = name + " needs a whole number " + RangeText(row.limits) + ", not '" + text + "'";
      }
      v.number = n;
      break;
    }
    case K::kSeconds:
      if (!ParseSeconds(text, v.number) || !Within(v.number, row.limits)) {
        v.error =
            name + " needs a number of seconds " + RangeText(row.limits) + ", not '" + text + "'";
      }
      break;
    case K::kSampleFormat:
      v.format = render::ParseSampleFormat(text);
      if (!v.format) v.error = name + " takes pcm16, pcm24 or float, not '" + text + "'";
      break;
    case K::kFlag:
    case K::kPath:
      break;
  }
  return v;
}

// Puts a value (or for a flag, true) into the row's field.
template <class Line>
void Store(const OptionRow<Line>& row, Line& line, const std::string& text, const Value& v) {
  std::visit(
      [&](auto field) {
        using T = std::remove_reference_t<decltype(line.*field)>;
        if constexpr (std::is_same_v<T, bool>) {
          line.*field = true;
        } else if constexpr (std::is_same_v<T, std::string>) {
          line.*field = text;
        } else if constexpr (std::is_same_v<T, std::optional<render::SampleFormat>>) {
          line.*field = v.format;
        } else {
          line.*field = static_cast<T>(v.number);
        }
      },
      row.field);
}

// The fields that have a default get it before the arguments are read.
template <class Line>
void SetDefaults(std::span<const OptionRow<Line>> rows, Line& line) {
  for (const OptionRow<Line>& row : rows) {
    if (!row.default_value) continue;
    std::visit(
        [&](auto field) {
          using T = std::remove_reference_t<decltype(line.*field)>;
          if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            line.*field = static_cast<T>(*row.default_value);
          }
        },
        row.field);
  }
}

// Walks the arguments: flags set booleans, value options take the next
// argument, the one other argument is the input.
template <class Line>
Parsed<Line> Walk(const std::vector<std::string>& args, std::span<const OptionRow<Line>> rows) {
  Parsed<Line> r;
  Line& line = r.line;
  SetDefaults(rows, line);
  const auto fail = [&](std::string message) {
    r.outcome = CommandOutcome::kError;
    r.error = std::move(message);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      r.outcome = CommandOutcome::kHelp;
      return r;
    }
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const OptionRow<Line>& o) { return arg == o.name; });
    if (row != rows.end()) {
      std::string text;
      if (row->kind != K::kFlag) {
        if (i + 1 == args.size()) return fail(arg + " needs a value");
        text = args[++i];
      }
      const Value v = ReadValue(*row, text);
      if (!v.error.empty()) return fail(v.error);
      Store(*row, line, text, v);
      line.given.push_back(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + arg + "'");
    } else if (line.input.empty()) {
      line.input = arg;
    } else {
      return fail("one input file only ('" + line.input + "', then '" + arg + "')");
    }
  }
  if (line.input.empty()) return fail("no input file");
  if (line.output.empty()) return fail("no output file (-o OUT)");
  return r;
}

// One line of the usage per option: name and value, help, range, default.
template <class Line>
std::string OptionLines(std::span<const OptionRow<Line>> rows) {
  std::string text;
  for (const OptionRow<Line>& row : rows) {
    std::string left = row.name;
    if (*row.value_name != '\0') left += std::string(" ") + row.value_name;
    left.resize(std::max<std::size_t>(left.size() + 1, 16), ' ');
    std::string line = "  " + left + row.help;
    if (row.kind == K::kWholeNumber || row.kind == K::kSeconds) {
      line += ", " + RangeText(row.limits);
    }
    std::string def = row.default_value ? Number(*row.default_value) : row.default_text;
    if (!def.empty()) {
      if (*row.default_note != '\0') def += std::string("; ") + row.default_note;
      line += " (default " + def + ")";
    }
    text += line + "\n";
  }
  return text;
}

bool IsGiven(const std::vector<std::string>& given, const std::string& name) {
  return std::find(given.begin(), given.end(), name) != given.end();
}

}  // namespace

bool RenderCommandLine::Given(const std::string& name) const {
  return IsGiven(given, name);
}

bool VgmCommandLine::Given(const std::string& name) const {
  return IsGiven(given, name);
}

std::span<const OptionRow<RenderCommandLine>> RenderOptionTable() {
  return kRenderOptions;
}

std::span<const OptionRow<VgmCommandLine>> VgmOptionTable() {
  return kVgmOptions;
}

std::string RangeText(const OptionLimits& limits) {
  return limits.lo_open ? "above " + Number(limits.lo) + " up to " + Number(limits.hi)
                        : "from " + Number(limits.lo) + " to " + Number(limits.hi);
}

Parsed<RenderCommandLine> ParseRenderCommandLine(const std::vector<std::string>& args) {
  Parsed<RenderCommandLine> r = Walk(args, RenderOptionTable());
  if (r.outcome == CommandOutcome::kRun && r.line.Given("--passes") && r.line.Given("--seconds")) {
    r.outcome = CommandOutcome::kError;
    r.error = "--passes and --seconds do not go together: give one";
  }
  return r;
}

Parsed<VgmCommandLine> ParseVgmCommandLine(const std::vector<std::string>& args) {
  Parsed<VgmCommandLine> r = Walk(args, VgmOptionTable());
  if (r.outcome == CommandOutcome::kRun && r.line.Given("--tail") && !r.line.no_loop) {
    r.outcome = CommandOutcome::kError;
    r.error = "--tail goes with --no-loop: a looping file has no end to ring out";
  }
  return r;
}

std::string RenderUsage() {
  return "usage: quavermill render SONG -o OUT [options]\n"
         "Plays SONG (a QVM or .MUS song) from pattern 0, or a VGM log of YM3812 writes,\n"
         "through the emulated chip into an audio file.\n" +
         OptionLines(RenderOptionTable()) +
         "A VGM log plays for its own length: only --rate, --format and --fade apply.\n";
}

std::string VgmUsage() {
  return "usage: quavermill vgm SONG -o OUT.vgm [--no-loop [--tail S]]\n"
         "Writes the YM3812 writes of SONG (a QVM or .MUS song) as a VGM 1.51 file:\n"
         "the first pass through the song, then the second pass as a seamless loop.\n" +
         OptionLines(VgmOptionTable());
}

}  // namespace app
