// The command lines of `quavermill render` and `quavermill vgm`: options in
// any order around one input; every value checked for its range.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/audio_file.h"

namespace app {

struct RenderCommandLine {
  std::string input;
  std::string output;
  int rate_hz = 44'100;
  std::optional<render::SampleFormat> format;
  std::optional<int> passes;
  std::optional<double> seconds;
  std::optional<double> tail_seconds;
  double fade_seconds = 0;
  bool stems = false;
};

struct VgmCommandLine {
  std::string input;
  std::string output;
  bool no_loop = false;
  std::optional<double> tail_seconds;
};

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
