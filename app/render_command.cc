// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/render_command.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/progress_bar.h"
#include "app/render_options.h"
#include "render/partial_files.h"
#include "render/song_audio.h"
#include "render/song_input.h"
#include "render/vgm_export.h"
#include "render/vgm_file.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Fail(const char* command, const std::string& message, int code) {
  std::fprintf(stderr, "quavermill %s: %s\n", command, message.c_str());
  return code;
}

int UsageError(const char* command, const std::string& message, const std::string& usage) {
  std::fprintf(stderr, "quavermill %s: %s\n%s", command, message.c_str(), usage.c_str());
  return kUsage;
}

std::string Length(double seconds) {
  const double minutes = std::floor(seconds / 60);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f:%04.1f", minutes, seconds - minutes * 60);
  return text;
}

std::string Size(std::uint64_t bytes) {
  char text[32];
  if (bytes < 1'000'000) {
    std::snprintf(text, sizeof text, "%.1f kB", double(bytes) / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  }
  return text;
}

std::string Peak(float peak) {
  if (peak <= 0) return "silent";
  char text[32];
  std::snprintf(text, sizeof text, "peak %.1f dBFS", 20 * std::log10(double(peak)));
  return text;
}

// The help is all the command has to say: a failed write of it fails.
int PrintHelp(const char* command, const std::string& usage) {
  if (std::fputs(usage.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    return Fail(command, std::string("cannot write the help: ") + std::strerror(errno), kFailed);
  }
  return 0;
}

std::vector<std::string> Args(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

render::Progress ProgressOn(app::ProgressBar& bar) {
  return [&bar](double done) { bar.Update(done); };
}

// The options that play a song for a length mean nothing for a log.
std::string SongOnlyOption(const app::RenderCommandLine& line) {
  for (const char* option : {"--passes", "--seconds", "--tail", "--stems"}) {
    if (line.Given(option)) return option;
  }
  return "";
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  render::InstallPartialFileCleanup();  // SIGPIPE ignored from here on: the help too
  const app::Parsed<app::RenderCommandLine> parsed = app::ParseRenderCommandLine(Args(argc, argv));
  if (parsed.outcome == app::CommandOutcome::kHelp) return PrintHelp("render", app::RenderUsage());
  if (parsed.outcome == app::CommandOutcome::kError) {
    return UsageError("render", parsed.error, app::RenderUsage());
  }
  const app::RenderCommandLine& line = parsed.line;
  try {
    const render::RenderInput input = render::LoadSongForRender(line.input);
    render::AudioExportSettings output{line.rate_hz, line.format, line.fade_seconds};
    std::vector<render::WrittenFile> written;
    {
      app::ProgressBar bar(isatty(STDERR_FILENO) == 1);
      if (input.kind == render::InputKind::kVgmLog) {
        const std::string option = SongOnlyOption(line);
        if (!option.empty()) {
          return UsageError("render",
                            option + " applies to songs; " + line.input +
                                " is a VGM log, which plays for its own length",
                            app::RenderUsage());
        }
        written.push_back(render::RenderVgmToAudio(input, line.output, output, ProgressOn(bar)));
      } else {
        render::SongAudioSettings settings;
        settings.output = output;
        settings.passes = line.passes;
        settings.seconds = line.seconds;
        settings.tail_seconds = line.tail_seconds;
        settings.stems = line.stems;
        written = render::RenderSongToAudio(input, line.output, settings, ProgressOn(bar));
      }
    }
    for (const render::WrittenFile& file : written) {
      std::printf("%s: %s, %s, %s\n", file.path.c_str(), Length(file.seconds).c_str(),
                  Peak(file.peak).c_str(), Size(file.bytes).c_str());
    }
  } catch (const render::RenderError& e) {
    return Fail("render", e.what(), kFailed);
  }
  return 0;
}

int RunVgmCommand(int argc, char** argv) {
  render::InstallPartialFileCleanup();
  const app::Parsed<app::VgmCommandLine> parsed = app::ParseVgmCommandLine(Args(argc, argv));
  if (parsed.outcome == app::CommandOutcome::kHelp) return PrintHelp("vgm", app::VgmUsage());
  if (parsed.outcome == app::CommandOutcome::kError) {
    return UsageError("vgm", parsed.error, app::VgmUsage());
  }
  const app::VgmCommandLine& line = parsed.line;
  try {
    const std::string& out = line.output;
    const std::size_t dot = out.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : out.substr(dot);
    for (char& c : ext)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".vgm") return Fail("vgm", out + ": the output must be a .vgm file", kFailed);
    const render::RenderInput input = render::LoadSongForRender(line.input);
    if (input.kind == render::InputKind::kVgmLog) {
      return Fail("vgm", line.input + ": already a VGM log; give a song", kFailed);
    }
    render::VgmExportSettings settings;
    settings.loop = !line.no_loop;
    settings.tail_seconds = line.tail_seconds;
    render::VgmExportResult result;
    {
      app::ProgressBar bar(isatty(STDERR_FILENO) == 1);
      result = render::ExportSongToVgm(input, out, settings, ProgressOn(bar));
    }
    if (!result.notice.empty()) std::fprintf(stderr, "quavermill vgm: %s\n", result.notice.c_str());
    std::string loop = "no loop";
    if (result.loop_pass > 0) {
      loop = "loop of " + Length(result.loop_seconds) + " from pass " +
             std::to_string(result.loop_pass);
    }
    std::printf("%s: %s, %s, %s\n", result.file.path.c_str(), Length(result.file.seconds).c_str(),
                loop.c_str(), Size(result.file.bytes).c_str());
  } catch (const render::RenderError& e) {
    return Fail("vgm", e.what(), kFailed);
  }
  return 0;
}
