#include "app/render_command.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "render/vgm_file.h"

namespace {

constexpr int kDefaultRateHz = 44'100;
constexpr int kMinRateHz = 8'000;
constexpr int kMaxRateHz = 192'000;
constexpr const char* kUsage = "usage: quavermill render FILE.vgm -o OUT.wav [--rate HZ]\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "quavermill render: %s\n%s", message.c_str(), kUsage);
  return 2;
}

bool ParseRate(std::string_view text, int& rate) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, rate);
  return ec == std::errc() && ptr == end && rate >= kMinRateHz && rate <= kMaxRateHz;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  std::string input;
  std::string output;
  int rate = kDefaultRateHz;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      std::puts(
          "Renders a VGM log of YM3812 writes through the emulated chip. At --rate 49716 the\n"
          "chip's own samples are written; other rates (default 44100) are resampled.\n"
          "The output format follows the extension: .wav, .flac or .aiff.");
      return 0;
    }
    if (arg == "-o" || arg == "--rate") {
      if (i + 1 == argc) return UsageError(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (arg == "-o") {
        output = value;
      } else if (!ParseRate(value, rate)) {
        return UsageError("--rate needs a whole number of Hz from " + std::to_string(kMinRateHz) +
                          " to " + std::to_string(kMaxRateHz) + ", not '" + std::string(value) +
                          "'");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (input.empty()) {
      input = arg;
    } else {
      return UsageError("one input file only ('" + input + "', then '" + std::string(arg) + "')");
    }
  }
  if (input.empty()) return UsageError("no input file");
  if (output.empty()) return UsageError("no output file (-o OUT.wav)");
  try {
    render::RenderVgmFile(input, output, rate);
  } catch (const render::RenderError& e) {
    std::fprintf(stderr, "quavermill render: %s\n", e.what());
    return 1;
  }
  return 0;
}
