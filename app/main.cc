// quavermill: the editor, and the renders that need no terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::ParseEditorOptions(args);
  switch (parsed.outcome) {
    case app::ParseOutcome::kHelp:
      std::fputs(app::UsageText().c_str(), stdout);
      return 0;
    case app::ParseOutcome::kVersion:
      std::printf("quavermill %s\n", QM_VERSION);
      return 0;
    case app::ParseOutcome::kError:
      std::fprintf(stderr, "quavermill: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
      return 2;
    case app::ParseOutcome::kRun:
      break;
  }
  return app::RunEditor(parsed.options);
}
