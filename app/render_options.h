// SPDX-License-Identifier: GPL-2.0-or-later
// The command lines of `quavermill render` and `quavermill vgm`: options in
// any order around one input. Each command's options are one table (name,
// kind, limits, default, help), from which the parser, the usage text and
// the range checks all come.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "render/audio_file.h"

namespace app {

struct RenderCommandLine {
  std::string input;
  std::string output;
  int rate_hz = 0;
  std::optional<render::SampleFormat> format;  // none: the file type's default
  int passes = 0;
  double seconds = 0;  // above 0: this long instead of whole passes
  double tail_seconds = 0;
  double fade_seconds = 0;
  bool stems = false;
  std::vector<std::string> given;  // the options on the command line, in order
  bool Given(const std::string& name) const;
};

struct VgmCommandLine {
  std::string input;
  std::string output;
  bool no_loop = false;
  double tail_seconds = 0;
  std::vector<std::string> given;
  bool Given(const std::string& name) const;
};

enum class OptionKind {
  kFlag,          // no value
  kPath,          // a file name
  kWholeNumber,   // an int within the limits
  kSeconds,       // a finite decimal number within the limits
  kSampleFormat,  // pcm16, pcm24 or float
};

// lo..hi, both taken, unless lo_open: then above lo up to hi.
struct OptionLimits {
  double lo = 0;
  double hi = 0;
  bool lo_open = false;
};

template <class Line>
struct OptionRow {
  using Field = std::variant<bool Line::*, std::string Line::*, int Line::*, double Line::*,
                             std::optional<render::SampleFormat> Line::*>;
  const char* name;  // "--rate"
  OptionKind kind;
  const char* value_name;               // in the usage: "HZ"; "" for a flag
  OptionLimits limits;                  // kWholeNumber and kSeconds
  std::optional<double> default_value;  // the field's value when not given
  const char* default_text;             // in the usage when there is no number ("pcm16")
  const char* help;                     // in the usage, before the range and the default
  const char* default_note;             // in the usage after the default ("49716: ...")
  Field field;
};

std::span<const OptionRow<RenderCommandLine>> RenderOptionTable();
std::span<const OptionRow<VgmCommandLine>> VgmOptionTable();

// The range as the usage and the errors say it: "from 0 to 60", "above 0
// up to 86400".
std::string RangeText(const OptionLimits& limits);

enum class CommandOutcome { kRun, kHelp, kError };

template <class Line>
struct Parsed {
  CommandOutcome outcome = CommandOutcome::kRun;
  Line line;
  std::string error;  // for kError
};

// args: the arguments after the subcommand's name.
Parsed<RenderCommandLine> ParseRenderCommandLine(const std::vector<std::string>& args);
Parsed<VgmCommandLine> ParseVgmCommandLine(const std::vector<std::string>& args);

std::string RenderUsage();
std::string VgmUsage();

}  // namespace app
