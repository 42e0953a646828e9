// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/key_mapping.h"
#include "platform/cp437.h"

namespace host {
namespace {

using Kind = TermKey::Kind;

// The keys that are named rather than typed; F1..F12 follow.
constexpr std::pair<SDL_Keycode, Kind> kNamedKeys[] = {
    {SDLK_UP, Kind::kUp},
    {SDLK_DOWN, Kind::kDown},
    {SDLK_LEFT, Kind::kLeft},
    {SDLK_RIGHT, Kind::kRight},
    {SDLK_HOME, Kind::kHome},
    {SDLK_END, Kind::kEnd},
    {SDLK_PAGEUP, Kind::kPgUp},
    {SDLK_PAGEDOWN, Kind::kPgDn},
    {SDLK_INSERT, Kind::kIns},
    {SDLK_DELETE, Kind::kDel},
    {SDLK_RETURN, Kind::kEnter},
    {SDLK_KP_ENTER, Kind::kEnter},
    {SDLK_BACKSPACE, Kind::kBackspace},
};

// The keypad without Num Lock: the editing keys printed on it.
constexpr std::pair<SDL_Keycode, Kind> kKeypadKeys[] = {
    {SDLK_KP_8, Kind::kUp},       {SDLK_KP_2, Kind::kDown},   {SDLK_KP_4, Kind::kLeft},
    {SDLK_KP_6, Kind::kRight},    {SDLK_KP_7, Kind::kHome},   {SDLK_KP_1, Kind::kEnd},
    {SDLK_KP_9, Kind::kPgUp},     {SDLK_KP_3, Kind::kPgDn},   {SDLK_KP_0, Kind::kIns},
    {SDLK_KP_PERIOD, Kind::kDel}, {SDLK_KP_5, Kind::kCenter},
};

constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};

// Scan code set 1 make codes by USB usage (SDL's scan codes); 0: none.
struct SetOneCode {
  SDL_Scancode scancode;
  std::uint8_t code;
  bool extended;
};
constexpr SetOneCode kSetOne[] = {
    {SDL_SCANCODE_A, 0x1E, false},
    {SDL_SCANCODE_B, 0x30, false},
    {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_D, 0x20, false},
    {SDL_SCANCODE_E, 0x12, false},
    {SDL_SCANCODE_F, 0x21, false},
    {SDL_SCANCODE_G, 0x22, false},
    {SDL_SCANCODE_H, 0x23, false},
    {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_J, 0x24, false},
    {SDL_SCANCODE_K, 0x25, false},
    {SDL_SCANCODE_L, 0x26, false},
    {SDL_SCANCODE_M, 0x32, false},
    {SDL_SCANCODE_N, 0x31, false},
    {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false},
    {SDL_SCANCODE_Q, 0x10, false},
    {SDL_SCANCODE_R, 0x13, false},
    {SDL_SCANCODE_S, 0x1F, false},
    {SDL_SCANCODE_T, 0x14, false},
    {SDL_SCANCODE_U, 0x16, false},
    {SDL_SCANCODE_V, 0x2F, false},
    {SDL_SCANCODE_W, 0x11, false},
    {SDL_SCANCODE_X, 0x2D, false},
    {SDL_SCANCODE_Y, 0x15, false},
    {SDL_SCANCODE_Z, 0x2C, false},
    {SDL_SCANCODE_1, 0x02, false},
    {SDL_SCANCODE_2, 0x03, false},
    {SDL_SCANCODE_3, 0x04, false},
    {SDL_SCANCODE_4, 0x05, false},
    {SDL_SCANCODE_5, 0x06, false},
    {SDL_SCANCODE_6, 0x07, false},
    {SDL_SCANCODE_7, 0x08, false},
    {SDL_SCANCODE_8, 0x09, false},
    {SDL_SCANCODE_9, 0x0A, false},
    {SDL_SCANCODE_0, 0x0B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_F1, 0x3B, false},
    {SDL_SCANCODE_F2, 0x3C, false},
    {SDL_SCANCODE_F3, 0x3D, false},
    {SDL_SCANCODE_F4, 0x3E, false},
    {SDL_SCANCODE_F5, 0x3F, false},
    {SDL_SCANCODE_F6, 0x40, false},
    {SDL_SCANCODE_F7, 0x41, false},
    {SDL_SCANCODE_F8, 0x42, false},
    {SDL_SCANCODE_F9, 0x43, false},
    {SDL_SCANCODE_F10, 0x44, false},
    {SDL_SCANCODE_F11, 0x57, false},
    {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, 0x49, true},
    {SDL_SCANCODE_DELETE, 0x53, true},
    {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {SDL_SCANCODE_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_KP_1, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x50, false},
    {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_4, 0x4B, false},
    {SDL_SCANCODE_KP_5, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_7, 0x47, false},
    {SDL_SCANCODE_KP_8, 0x48, false},
    {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false},
    {SDL_SCANCODE_APPLICATION, 0x5D, true},
    {SDL_SCANCODE_LCTRL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_LGUI, 0x5B, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, 0x38, true},
    {SDL_SCANCODE_RGUI, 0x5C, true},
};

// Modifiers in the terminal table's numbering. AltGr (KMOD_MODE) types
// characters of its own, as it does in a terminal: it is no Alt.
std::uint8_t Modifiers(Uint16 mod) {
  std::uint8_t bits = 0;
  if (mod & KMOD_SHIFT) bits |= kModShift;
  if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) bits |= kModAlt;
  if (mod & KMOD_CTRL) bits |= kModCtrl;
  return bits;
}

std::optional<TermKey> NamedKey(SDL_Keycode sym, Uint16 mod, std::uint8_t modifiers) {
  for (const auto& [key, kind] : kNamedKeys) {
    if (sym == key) return TermKey{kind, 0, modifiers};
  }
  for (std::size_t i = 0; i < std::size(kFunctionKeys); ++i) {
    if (sym == kFunctionKeys[i])
      return TermKey{Kind::kFunction, static_cast<std::uint8_t>(i + 1), modifiers};
  }
  // With Num Lock the keypad types its digits (text input).
  if (!(mod & KMOD_NUM)) {
    for (const auto& [key, kind] : kKeypadKeys) {
      if (sym == key) return TermKey{kind, 0, modifiers};
    }
  }
  return std::nullopt;
}

// Ctrl with a key: the control code a terminal in raw mode reads for it.
std::optional<char32_t> ControlCode(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char32_t>(sym - SDLK_a + 1);
  switch (sym) {
    case SDLK_SPACE:
      return 0;
    case SDLK_LEFTBRACKET:
      return 0x1B;
    case SDLK_BACKSLASH:
      return 0x1C;
    case SDLK_RIGHTBRACKET:
      return 0x1D;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlKeyResult PcKeyForSdlKey(SDL_Keycode sym, Uint16 mod) {
  const std::uint8_t modifiers = Modifiers(mod);
  const bool alt = modifiers & kModAlt, ctrl = modifiers & kModCtrl;
  if (const std::optional<TermKey> named = NamedKey(sym, mod, modifiers))
    return {PcKeyFor(*named, FunctionKeyLayout::kXterm), true};
  switch (sym) {
    case SDLK_ESCAPE:
      return {alt ? std::nullopt : std::optional(pc::PcKey::Char(27)), true};
    case SDLK_TAB:
      if (alt) return {PcKeyForAltChar(9), true};
      if (modifiers & kModShift)
        return {PcKeyFor({Kind::kBackTab}, FunctionKeyLayout::kXterm), true};
      return {ctrl ? std::nullopt : std::optional(pc::PcKey::Char(9)), true};
    default:
      break;
  }
  // A key with a character: with Alt the key's own code (the unshifted
  // character of its key, as the layout has it), with Ctrl its control code;
  // alone, its character comes as text.
  const bool printable = sym >= 0x20 && sym < 0x7F;
  if (alt && !ctrl && printable) return {PcKeyForAltChar(static_cast<char32_t>(sym)), true};
  if (ctrl && !alt) {
    if (const std::optional<char32_t> code = ControlCode(sym)) return {PcKeyForChar(*code), true};
  }
  return {std::nullopt, alt || ctrl};
}

std::optional<pc::KeySwitch> KeySwitchFor(SDL_Scancode scancode) {
  for (const SetOneCode& entry : kSetOne) {
    if (entry.scancode == scancode) return pc::KeySwitch{entry.code, entry.extended};
  }
  return std::nullopt;
}

bool IsFullScreenKey(SDL_Keycode sym, Uint16 mod) {
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (Modifiers(mod) & kModAlt) &&
         !(mod & (KMOD_CTRL | KMOD_SHIFT));
}

void WindowKeyboard::KeyDown(const SDL_KeyboardEvent& event, std::vector<WindowKeyEvent>& out) {
  const std::optional<pc::KeySwitch> key = KeySwitchFor(event.keysym.scancode);
  if (key) {
    pc::RecordKeyDown(*key);
    if (std::find(held_.begin(), held_.end(), *key) == held_.end()) held_.push_back(*key);
  }
  last_down_ = key.value_or(pc::KeySwitch{});
  last_repeat_ = event.repeat != 0;
  const SdlKeyResult result = PcKeyForSdlKey(event.keysym.sym, event.keysym.mod);
  drop_text_ = result.consumed;
  if (result.key) out.push_back({false, *result.key, last_down_, last_repeat_});
}

void WindowKeyboard::KeyUp(const SDL_KeyboardEvent& event, std::vector<WindowKeyEvent>& out) {
  const std::optional<pc::KeySwitch> key = KeySwitchFor(event.keysym.scancode);
  if (!key) return;
  pc::RecordKeyUp(*key);
  if (std::find(held_.begin(), held_.end(), *key) != held_.end())
    out.push_back({true, {}, *key, false});
  std::erase(held_, *key);
}

void WindowKeyboard::Text(std::string_view utf8, std::vector<WindowKeyEvent>& out) {
  if (drop_text_) {
    drop_text_ = false;
    return;
  }
  for (const char32_t c : pc::DecodeUtf8(utf8)) {
    if (const std::optional<pc::PcKey> key = PcKeyForChar(c))
      out.push_back({false, *key, last_down_, last_repeat_});
  }
}

void WindowKeyboard::ReleaseAll(std::vector<WindowKeyEvent>& out) {
  for (const pc::KeySwitch key : held_) {
    pc::RecordKeyUp(key);
    out.push_back({true, {}, key, false});
  }
  held_.clear();
  drop_text_ = false;
}

namespace {

void PressesOnly(const std::vector<WindowKeyEvent>& events, std::vector<pc::PcKey>& out) {
  for (const WindowKeyEvent& e : events)
    if (!e.release) out.push_back(e.key);
}

}  // namespace

void WindowKeyboard::KeyDown(const SDL_KeyboardEvent& event, std::vector<pc::PcKey>& out) {
  std::vector<WindowKeyEvent> events;
  KeyDown(event, events);
  PressesOnly(events, out);
}

void WindowKeyboard::KeyUp(const SDL_KeyboardEvent& event) {
  std::vector<WindowKeyEvent> events;
  KeyUp(event, events);
}

void WindowKeyboard::Text(std::string_view utf8, std::vector<pc::PcKey>& out) {
  std::vector<WindowKeyEvent> events;
  Text(utf8, events);
  PressesOnly(events, out);
}

void WindowKeyboard::ReleaseAll() {
  std::vector<WindowKeyEvent> events;
  ReleaseAll(events);
}

}  // namespace host
