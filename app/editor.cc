#include "app/editor.h"

#include <cstdio>

#include "app/wiring.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/program.h"
#include "shell/startup.h"

namespace app {

int RunEditor(const EditorOptions& options) {
  WireProgram(options);
  pc::PowerOn({options.soundblaster_base});
  pc::SetCommandLine(options.args);
  pc::StartTimerThread();
  const pc::ProgramResult result = pc::RunProgram(QuavermillMain);
  pc::StopTimerThread();
  if (!result.message.empty()) std::fprintf(stderr, "quavermill: %s\n", result.message.c_str());
  return result.exit_code;
}

}  // namespace app
