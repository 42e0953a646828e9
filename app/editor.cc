#include "app/editor.h"

#include <cstdio>

#include "host/terminal_host.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/program.h"
#include "tui/console.h"

namespace app {
namespace {

// Stands in for the program until the shell is built: shows a line and waits
// for Alt-X.
void ProgramMain() {
  ResetConsole();
  TextAttr = 0x1F;
  ClrScr();
  GotoXY(25, 12);
  Write("Quavermill 1.0  (Alt-X quits)");
  for (;;) {
    if (ReadKey() == 0 && ReadKey() == 0x2D) return;
  }
}

}  // namespace

int RunEditor(const EditorOptions& options) {
  pc::PowerOn({options.soundblaster_base});
  pc::SetCommandLine(options.args);
  if (const auto error = host::StartTerminal()) {
    std::fprintf(stderr, "quavermill: %s\n", error->c_str());
    return 1;
  }
  pc::StartTimerThread();
  const pc::ProgramResult result = pc::RunProgram(ProgramMain);
  pc::StopTimerThread();
  host::StopTerminal();  // already done by the program's restore actions; the message comes after
  if (!result.message.empty()) std::fprintf(stderr, "quavermill: %s\n", result.message.c_str());
  host::ExitIfStoppedBySignal();
  if (result.stopped) return 1;  // the terminal went away
  return result.exit_code;
}

}  // namespace app
