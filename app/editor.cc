#include "app/editor.h"

#include <cstdio>

#include "app/audio_setup.h"
#include "app/wiring.h"
#include "host/terminal_host.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/program.h"
#include "shell/startup.h"

namespace app {

int RunEditor(const EditorOptions& options) {
  WireProgram(options);
  pc::PowerOn({options.soundblaster_base});
  pc::SetCommandLine(options.args);
  if (const auto error = host::StartTerminal()) {
    std::fprintf(stderr, "quavermill: %s\n", error->c_str());
    return 1;
  }
  // The device is the machine's clock from here on, when there is one. Opened
  // with the terminal up, so that a "no audio" line is kept and shown after
  // the terminal is given back.
  const auto audio = OpenAudio(options, stderr);
  pc::StartTimerThread();
  const pc::ProgramResult result = pc::RunProgram(QuavermillMain);
  pc::StopTimerThread();
  host::StopTerminal();  // already done by the program's restore actions; the message comes after
  if (!result.message.empty()) std::fprintf(stderr, "quavermill: %s\n", result.message.c_str());
  host::ExitIfStoppedBySignal();
  if (result.stopped) return 1;  // the terminal went away
  return result.exit_code;
}

}  // namespace app
