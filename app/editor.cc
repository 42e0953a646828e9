#include "app/editor.h"

#include <cstdio>

#include "app/audio_setup.h"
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
  // The device is the machine's clock from here on, when there is one.
  const auto audio = OpenAudio(options, stderr);
  pc::SetCommandLine(options.args);
  pc::StartTimerThread();
  const pc::ProgramResult result = pc::RunProgram(ProgramMain);
  pc::StopTimerThread();
  if (!result.message.empty()) std::fprintf(stderr, "quavermill: %s\n", result.message.c_str());
  return result.exit_code;
}

}  // namespace app
