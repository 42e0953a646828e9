// SPDX-License-Identifier: GPL-2.0-or-later
// quavermill: the editor, and the renders that need no terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/bank_command.h"
#include "app/data_places.h"
#include "app/editor.h"
#include "app/midi_setup.h"
#include "app/options.h"
#include "app/render_command.h"

int main(int argc, char** argv) {
  // A subcommand as the first argument; a song of that name needs its extension.
  if (argc > 1 && std::strcmp(argv[1], "render") == 0) return RunRenderCommand(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "vgm") == 0) return RunVgmCommand(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "bank") == 0) return RunBankCommand(argc - 1, argv + 1);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::ParseEditorOptions(args);
  switch (parsed.outcome) {
    case app::ParseOutcome::kHelp:
      return app::WriteInformation(
          app::UsageText() + app::DataPlacesHelp(app::ProgramDataDirectories()), stdout, stderr);
    case app::ParseOutcome::kVersion:
      return app::WriteInformation(std::string("quavermill ") + QM_VERSION + "\n", stdout, stderr);
    case app::ParseOutcome::kError:
      std::fprintf(stderr, "quavermill: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
      return 2;
    case app::ParseOutcome::kRun:
      break;
  }
  if (parsed.options.midi_list) return app::PrintMidiPorts(stdout, stderr);
  return app::RunEditor(parsed.options);
}
