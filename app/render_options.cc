#include "app/render_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace app {
namespace {

constexpr int kMinRateHz = 8'000;
constexpr int kMaxRateHz = 192'000;
constexpr int kMaxPasses = 1'000;
constexpr double kMaxSeconds = 86'400;
constexpr double kMaxTailSeconds = 60;
constexpr double kMaxFadeSeconds = 3'600;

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

// A value option: its name and what to do with the text that follows it;
// the handler returns an error, or "" when the value was taken.
using ValueOption = std::function<std::string(const std::string&)>;

// Out is the field the value goes to: a number, or an optional one.
template <class Out>
std::string IntIn(const std::string& name, const std::string& text, int lo, int hi, Out& out,
                  const char* what) {
  int v = 0;
  if (!ParseInt(text, v) || v < lo || v > hi) {
    return name + " needs " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not '" + text + "'";
  }
  out = v;
  return "";
}

template <class Out>
std::string SecondsIn(const std::string& name, const std::string& text, double lo, double hi,
                      bool lo_allowed, Out& out) {
  double v = 0;
  if (!ParseSeconds(text, v) || v > hi || v < lo || (!lo_allowed && v == lo)) {
    return name + " needs a number of seconds " + (lo_allowed ? "from " : "above ") + Number(lo) +
           (lo_allowed ? " to " : " up to ") + Number(hi) + ", not '" + text + "'";
  }
  out = v;
  return "";
}

// --tail, the same for both commands.
ValueOption TailOption(std::optional<double>& tail_seconds) {
  return [&tail_seconds](const std::string& v) {
    return SecondsIn("--tail", v, 0, kMaxTailSeconds, true, tail_seconds);
  };
}

// Walks the arguments: flags set booleans, value options take the next
// argument, the one other argument is the input.
template <class Line>
Parsed<Line> Walk(const std::vector<std::string>& args, Line& line,
                  const std::map<std::string, bool*>& flags,
                  const std::map<std::string, ValueOption>& options) {
  Parsed<Line> r;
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
    if (const auto flag = flags.find(arg); flag != flags.end()) {
      *flag->second = true;
    } else if (const auto option = options.find(arg); option != options.end()) {
      if (i + 1 == args.size()) return fail(arg + " needs a value");
      const std::string error = option->second(args[++i]);
      if (!error.empty()) return fail(error);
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
  r.line = line;
  return r;
}

}  // namespace

Parsed<RenderCommandLine> ParseRenderCommandLine(const std::vector<std::string>& args) {
  RenderCommandLine line;
  std::map<std::string, ValueOption> options = {
      {"-o", [&](const std::string& v) { return line.output = v, std::string(); }},
      {"--rate",
       [&](const std::string& v) {
         return IntIn("--rate", v, kMinRateHz, kMaxRateHz, line.rate_hz, "a whole number of Hz");
       }},
      {"--format",
       [&](const std::string& v) {
         line.format = render::ParseSampleFormat(v);
         return line.format ? std::string()
                            : "--format takes pcm16, pcm24 or float, not '" + v + "'";
       }},
      {"--passes",
       [&](const std::string& v) {
         return IntIn("--passes", v, 1, kMaxPasses, line.passes, "a whole number");
       }},
      {"--seconds",
       [&](const std::string& v) {
         return SecondsIn("--seconds", v, 0, kMaxSeconds, false, line.seconds);
       }},
      {"--tail", TailOption(line.tail_seconds)},
      {"--fade",
       [&](const std::string& v) {
         return SecondsIn("--fade", v, 0, kMaxFadeSeconds, true, line.fade_seconds);
       }},
  };
  Parsed<RenderCommandLine> r = Walk(args, line, {{"--stems", &line.stems}}, options);
  if (r.outcome == CommandOutcome::kRun && r.line.passes && r.line.seconds) {
    r.outcome = CommandOutcome::kError;
    r.error = "--passes and --seconds do not go together: give one";
  }
  return r;
}

Parsed<VgmCommandLine> ParseVgmCommandLine(const std::vector<std::string>& args) {
  VgmCommandLine line;
  std::map<std::string, ValueOption> options = {
      {"-o", [&](const std::string& v) { return line.output = v, std::string(); }},
      {"--tail", TailOption(line.tail_seconds)},
  };
  Parsed<VgmCommandLine> r = Walk(args, line, {{"--no-loop", &line.no_loop}}, options);
  if (r.outcome == CommandOutcome::kRun && r.line.tail_seconds && !r.line.no_loop) {
    r.outcome = CommandOutcome::kError;
    r.error = "--tail goes with --no-loop: a looping file has no end to ring out";
  }
  return r;
}

std::string RenderUsage() {
  return "usage: quavermill render SONG -o OUT [options]\n"
         "Plays SONG (a QVM or .MUS song) from pattern 0, or a VGM log of YM3812 writes,\n"
         "through the emulated chip into an audio file.\n"
         "  -o OUT          the output, by its extension: .wav, .flac, .ogg or .aiff\n"
         "  --rate HZ       sample rate, 8000..192000 (default 44100; 49716: the chip's own)\n"
         "  --format F      pcm16 (default), pcm24 or float, for .wav, .flac and .aiff\n"
         "  --passes N      passes through the song, 1..1000 (default 1)\n"
         "  --seconds S     the song for S seconds instead (not with --passes)\n"
         "  --tail S        then every note released and S seconds more, 0..60 (default 2)\n"
         "  --fade S        fade out over the last S seconds of the file\n"
         "  --stems         also one file per channel that sounds: OUT-ch1.wav ...\n"
         "A VGM log plays for its own length: only --rate, --format and --fade apply.\n";
}

std::string VgmUsage() {
  return "usage: quavermill vgm SONG -o OUT.vgm [--no-loop [--tail S]]\n"
         "Writes the YM3812 writes of SONG (a QVM or .MUS song) as a VGM 1.51 file:\n"
         "the first pass through the song, then the second pass as a seamless loop.\n"
         "  -o OUT.vgm      the output\n"
         "  --no-loop       one pass, then every note released and a tail, no loop\n"
         "  --tail S        with --no-loop: the tail, 0..60 seconds (default 2)\n";
}

}  // namespace app
