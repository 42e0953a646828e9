// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the real quavermill binary as a child process, for the command-line
// tests: its exit code or signal, what it printed, and its peak memory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace render_test {

struct Outcome {
  int code = -1;    // the exit code, or -1 when a signal ended it
  int signal = 0;   // the signal that ended it, or 0
  std::string out;  // standard output
  std::string err;  // standard error
  long max_rss_kb = 0;
};

// Starts `quavermill ARGS` with its output into files in `dir`; `shell_prefix`
// ("ulimit -f 64;") runs it through /bin/sh instead.
pid_t StartQuavermill(const std::vector<std::string>& args, const std::filesystem::path& dir,
                      const std::string& shell_prefix = "");
Outcome WaitQuavermill(pid_t pid, const std::filesystem::path& dir);

// Runs `quavermill ARGS` with its standard output a pipe whose reading end
// is closed before it starts (as `quavermill ... | true` may find it).
Outcome RunQuavermillIntoClosedPipe(const std::vector<std::string>& args,
                                    const std::filesystem::path& dir);

inline Outcome RunQuavermill(const std::vector<std::string>& args, const std::filesystem::path& dir,
                             const std::string& shell_prefix = "") {
  return WaitQuavermill(StartQuavermill(args, dir, shell_prefix), dir);
}

// A VGM log of `seconds` of a sine held on channel 0 (one 61h wait per 1.5
// s); unkeyed, the same length of silence.
std::vector<std::uint8_t> LongVgm(double seconds, std::uint32_t clock_hz = 3'579'545,
                                  bool keyed = true);

}  // namespace render_test
