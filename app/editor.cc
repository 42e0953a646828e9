// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/editor.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>
#include <string>

#include "app/audio_setup.h"
#include "app/midi_setup.h"
#include "app/rescue.h"
#include "app/wiring.h"
#include "host/host_stop.h"
#include "host/terminal_host.h"
#include "host/window_host.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/program.h"
#include "shell/startup.h"

namespace app {

namespace {

std::optional<std::string> StartHost(const EditorOptions& options) {
  if (options.window)
    return host::StartWindow({options.scale, options.fullscreen, options.key_releases});
  host::TerminalOptions terminal;
  terminal.key_releases = options.key_releases;
  return host::StartTerminal(terminal);
}

void StopHost(const EditorOptions& options) {
  if (options.window) {
    host::StopWindow();
  } else {
    host::StopTerminal();
  }
}

}  // namespace

int RunEditor(const EditorOptions& options) {
  WireProgram(options);
  return RunOnHost(options, QuavermillMain);
}

int RunOnHost(const EditorOptions& options, void (*program_main)()) {
  pc::PowerOn({options.soundblaster_base});
  pc::SetCommandLine(options.args);
  if (const auto error = StartHost(options)) {
    std::fprintf(stderr, "quavermill: %s\n", error->c_str());
    return 1;
  }
  // Restore actions run newest first: this one before the host's own, so
  // while the host still guards the stop (more signals do not cut it short,
  // its grace time bounds it) and the program has let go of the machine.
  // However the program ends (a quit too: Alt-X and the Quit menu end it
  // at once, as they always have), unsaved changes are not lost.
  std::string rescued;
  pc::AddRestoreAction([&rescued] {
    try {
      rescued = RescueMessage(RescueSong(CurrentRescueHooks(), std::time(nullptr)));
    } catch (const std::exception& e) {
      rescued = std::string("the song had unsaved changes and could not be rescued: ") + e.what();
    }
  });
  // The device is the machine's clock from here on, when there is one. Opened
  // with the host up, so that the terminal host keeps a "no audio" line and
  // shows it after the terminal is given back.
  const auto audio = OpenAudio(options, stderr);
  // Its notes go into the key queue from RtMidi's thread until it closes.
  const auto midi = OpenMidi(options, stderr);
  pc::StartTimerThread();
  const pc::ProgramResult result = pc::RunProgram(program_main);
  pc::StopTimerThread();
  StopHost(options);  // already done by the program's restore actions; the messages come after
  if (!result.message.empty()) std::fprintf(stderr, "quavermill: %s\n", result.message.c_str());
  if (!rescued.empty()) std::fprintf(stderr, "quavermill: %s\n", rescued.c_str());
  host::ExitIfStoppedBySignal();
  if (result.stopped) return 1;  // the terminal went away, the window was closed
  return result.exit_code;
}

}  // namespace app
