// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's command line: options first, then at most one song name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct EditorOptions {
  std::string bank_file;                    // --bank FILE; empty: look in the usual places
  bool no_audio = false;                    // --no-audio
  std::uint16_t soundblaster_base = 0x220;  // --sb-port 220|240
  bool window = false;                      // --window: the window host, not the terminal
  int scale = 0;                            // --scale N (1..kMaxScale); 0: fit the display
  bool fullscreen = false;                  // --fullscreen
  std::string midi_port;                    // --midi PORT; empty: the virtual port
  bool midi_list = false;                   // --midi list: print the ports, run nothing
  bool midi_velocity = false;               // --midi-velocity
  bool key_releases = true;                 // false: --no-key-release
  bool echo_notes = false;                  // --echo-notes
  std::vector<std::string> args;            // what the program sees as its command line
};

inline constexpr int kMaxScale = 16;

enum class ParseOutcome { kRun, kHelp, kVersion, kError };

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::kRun;
  EditorOptions options;
  std::string error;  // for kError
};

// Parses argv[1..] of the editor (not of a subcommand).
ParseResult ParseEditorOptions(const std::vector<std::string>& argv);

// The usage text, every option and subcommand.
std::string UsageText();

// Writes the help or the version text to standard output (out) and makes sure
// it got there: 0; or, when it did not (a full disk, a closed output), 1 with
// the reason on err.
int WriteInformation(std::string_view text, std::FILE* out, std::FILE* err);

}  // namespace app
