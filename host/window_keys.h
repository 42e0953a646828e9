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

// What the window types into the key queue, in order: a PC key with the
// key that typed it (a character comes as text after its key's press), or
// a key let go.
struct WindowKeyEvent {
  bool release = false;
  pc::PcKey key{};       // a press's PC key
  pc::KeySwitch from{};  // the key pressed or let go; code 0: one the PC lacks
  bool repeat = false;   // the press is the typematic repeat of a held key
  friend bool operator==(const WindowKeyEvent&, const WindowKeyEvent&) = default;
};

// One window's keyboard: key events and text input in, PC keys out.
class WindowKeyboard {
 public:
  // Appends the PC key of a press, if it gives one, and records its make
  // code (a repeat too: the typematic repeat sends it again).
  void KeyDown(const SDL_KeyboardEvent& event, std::vector<WindowKeyEvent>& out);
  // Records the break code and appends the release.
  void KeyUp(const SDL_KeyboardEvent& event, std::vector<WindowKeyEvent>& out);
  // Appends the PC keys of typed text, unless the press it came from was
  // consumed; they come from that press's key.
  void Text(std::string_view utf8, std::vector<WindowKeyEvent>& out);
  // Focus lost: releases what is held, since the releases will go elsewhere.
  void ReleaseAll(std::vector<WindowKeyEvent>& out);

  // The PC keys alone, as a host without releases types them.
  void KeyDown(const SDL_KeyboardEvent& event, std::vector<pc::PcKey>& out);
  void KeyUp(const SDL_KeyboardEvent& event);
  void Text(std::string_view utf8, std::vector<pc::PcKey>& out);
  void ReleaseAll();

 private:
  bool drop_text_ = false;
  pc::KeySwitch last_down_{};  // the key whose press the next text comes from
  bool last_repeat_ = false;
  std::vector<pc::KeySwitch> held_;
};

}  // namespace host
