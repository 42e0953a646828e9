// SPDX-License-Identifier: GPL-2.0-or-later
// What a hot key or a menu item does, shared by ReadCommandKey's key table
// and the menu's item table so that the two cannot disagree.
#pragma once

#include <cstdint>

enum class Command : std::uint8_t {
  kNothing,
  kOpenScreen,       // NextScreen := screen
  kPlaySong,         // StartPlayback(0, 0)
  kPlayPattern,      // StartPlayback(1, EditPattern)
  kPlayFromPattern,  // StartPlayback(0, EditPattern)
  kStopPlaying,      // StopPlayback
  kImportMus,        // ImportMusDialog, at once
  kOutputDevice,     // SelectOutputDevice, at once
  kTestVoices,       // TestVoices, at once
  kQuit,             // the menu's own: leave the menu
};

struct CommandRef {
  Command command = Command::kNothing;
  std::uint8_t screen = 0;  // for kOpenScreen
};

// Carries out every command but kQuit, which only the menu knows.
void RunCommand(CommandRef ref);
