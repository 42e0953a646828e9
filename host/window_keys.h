// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's key events as the PC's keys: a pure mapping, with no window.
//
// The PC key of a press comes from the key itself for the keys without a
// character (function and editing keys, Enter, Esc, Backspace, Tab) and for
// Alt or Ctrl with a key, through the terminal host's table (key_mapping.h),
// so that both hosts give the same key for it; a character comes from SDL's
// text input, so that keyboard layouts work, as a terminal's characters do.
// Every press and release is also recorded as the key's make and break
// codes (platform/key_switches.h), which a terminal cannot report.
#pragma once

#include <SDL_events.h>
#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_switches.h"
#include "platform/keyboard.h"

namespace host {

// What a key press gives by itself. `consumed`: the press is a key of its
// own, and the text SDL sends for it (the "x" of Alt-x) is not typed.
struct SdlKeyResult {
  std::optional<pc::PcKey> key;
  bool consumed = false;
  friend bool operator==(const SdlKeyResult&, const SdlKeyResult&) = default;
};
SdlKeyResult PcKeyForSdlKey(SDL_Keycode sym, Uint16 mod);

// The key's make code in scan code set 1; nothing for keys the PC keyboard
// lacks (and Pause, which sends no break code).
std::optional<pc::KeySwitch> KeySwitchFor(SDL_Scancode scancode);

// Alt-Enter: the window host's own key, full screen on and off.
bool IsFullScreenKey(SDL_Keycode sym, Uint16 mod);

// One window's keyboard: key events and text input in, PC keys out.
class WindowKeyboard {
 public:
  // Appends the PC key of a press, if it gives one, and records its make
  // code (a repeat too: the typematic repeat sends it again).
  void KeyDown(const SDL_KeyboardEvent& event, std::vector<pc::PcKey>& out);
  // Records the break code.
  void KeyUp(const SDL_KeyboardEvent& event);
  // Appends the PC keys of typed text, unless the press it came from was
  // consumed.
  void Text(std::string_view utf8, std::vector<pc::PcKey>& out);
  // Focus lost: releases what is held, since the releases will go elsewhere.
  void ReleaseAll();

 private:
  bool drop_text_ = false;
  std::vector<pc::KeySwitch> held_;
};

}  // namespace host
