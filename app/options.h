// The editor's command line: options first, then at most one song name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct EditorOptions {
  std::string bank_file;                    // --bank FILE; empty: look in the usual places
  bool no_audio = false;                    // --no-audio
  std::uint16_t soundblaster_base = 0x220;  // --sb-port 220|240
  std::vector<std::string> args;            // what the program sees as its command line
};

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

}  // namespace app
