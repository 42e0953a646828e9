// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/commands.h"

#include "engine/editor_state.h"
#include "engine/player.h"
#include "shell/dispatch.h"
#include "shell/output_device.h"
#include "shell/screen_entries.h"

void RunCommand(CommandRef ref) {
  switch (ref.command) {
    case Command::kOpenScreen:
      NextScreen = ref.screen;
      break;
    case Command::kPlaySong:
      StartPlayback(0, 0);
      break;
    case Command::kPlayPattern:
      StartPlayback(1, EditPattern);
      break;
    case Command::kPlayFromPattern:
      StartPlayback(0, EditPattern);
      break;
    case Command::kStopPlaying:
      StopPlayback();
      break;
    case Command::kImportMus:
      Run(Screens().ImportMusDialog);
      break;
    case Command::kOutputDevice:
      SelectOutputDevice();
      break;
    case Command::kTestVoices:
      Run(Screens().TestVoices);
      break;
    case Command::kNothing:
    case Command::kQuit:
      break;
  }
}
