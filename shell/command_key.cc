// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/command_key.h"

#include "engine/player.h"
#include "platform/pc_keys.h"
#include "shell/commands.h"
#include "shell/dispatch.h"
#include "tui/console.h"

namespace {

struct HotKey {
  std::uint8_t scan;
  CommandRef command;
};

constexpr HotKey kHotKeys[] = {
    {0x2D, {Command::kOpenScreen, kQuitScreen}},           // Alt-X
    {0x3C, {Command::kOpenScreen, kPatternEditorScreen}},  // F2
    {0x3D, {Command::kOpenScreen, kVoiceSelectorScreen}},  // F3
    {0x56, {Command::kOpenScreen, kVoiceEditorScreen}},    // #F3
    {0x3E, {Command::kOpenScreen, kSongInfoScreen}},       // F4
    {0x3F, {Command::kPlaySong}},                          // F5
    {0x40, {Command::kPlayPattern}},                       // F6
    {0x59, {Command::kPlayFromPattern}},                   // #F6
    {0x41, {Command::kOpenScreen, kTraceScreen}},          // F7
    {0x42, {Command::kStopPlaying}},                       // F8
    {0x43, {Command::kOpenScreen, kLoadScreen}},           // F9
    {0x44, {Command::kOpenScreen, kSaveScreen}},           // F10
};

// Alt-1..Alt-9: the mute switch of channels 1..9.
constexpr std::uint8_t kAlt9 = pc::scan::kAlt1 + kChannelCount - 1;
constexpr std::uint8_t kMuteToggle = 0x3F;

}  // namespace

std::uint8_t ReadCommandKey() {
  const std::uint8_t scan = ReadKey();
  NextScreen = kNoScreen;
  if (scan >= pc::scan::kAlt1 && scan <= kAlt9) {
    ChannelOn[scan - pc::scan::kAlt1 + 1u] ^= kMuteToggle;
    return scan;
  }
  for (const HotKey& key : kHotKeys) {
    if (key.scan == scan) {
      RunCommand(key.command);
      break;
    }
  }
  return scan;
}

bool IsPlaybackKey(std::uint8_t scan) {
  for (const HotKey& key : kHotKeys) {
    if (key.scan != scan) continue;
    switch (key.command.command) {
      case Command::kPlaySong:
      case Command::kPlayPattern:
      case Command::kPlayFromPattern:
      case Command::kStopPlaying:
        return true;
      default:
        return false;
    }
  }
  return false;
}
