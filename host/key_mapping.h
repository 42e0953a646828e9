// SPDX-License-Identifier: GPL-2.0-or-later
// What a terminal key is on the PC keyboard: a pure mapping, with no curses.
//
// A terminal names keys in two ways: terminfo decodes a sequence into a key
// code (F15, KEY_HOME, kUP3), or the bytes arrive raw and the fallback parser
// (key_decoder.h) reads them. Both end as a TermKey, and one table turns it
// into what the PC's keyboard gives: an ASCII code, or 0 and a scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace host {

// Modifier bits in xterm's numbering (the "1 + bits" parameter of CSI 1;m A).
inline constexpr std::uint8_t kModShift = 1;
inline constexpr std::uint8_t kModAlt = 2;
inline constexpr std::uint8_t kModCtrl = 4;

struct TermKey {
  enum class Kind : std::uint8_t {
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPgUp,
    kPgDn,
    kIns,
    kDel,
    kCenter,    // keypad 5 without Num Lock
    kFunction,  // number: the terminal's function key number, 1..63
    kBackTab,   // Shift-Tab
    kBackspace,
    kEnter,
    kKeypad,  // number: the character the keypad key types ('0'..'9', '+', ...)
  };
  Kind kind = Kind::kUp;
  std::uint8_t number = 0;
  std::uint8_t modifiers = 0;
  friend bool operator==(const TermKey&, const TermKey&) = default;
};

// How a terminal numbers its shifted function keys.
enum class FunctionKeyLayout : std::uint8_t {
  // xterm and its followers (tmux, GNOME Terminal, Konsole, kitty): a
  // modifier parameter, and in terminfo F13..F24 for Shift-F1..F12, F25..F36
  // for Ctrl, F49..F60 for Alt.
  kXterm,
  // The Linux console and rxvt: Shift-F1..F10 are sent as F11..F20
  // (ESC [23~ .. ESC [34~), so F11 and F12 themselves cannot be told apart
  // from Shift-F1 and Shift-F2.
  kShiftedFromF11,
};

// The keys that end in the same letter after CSI and SS3 (A..D the arrows,
// H Home, F End, E and G the keypad's centre); nothing for other letters.
std::optional<TermKey::Kind> CursorKeyOfFinal(char32_t final_byte);
// ESC [ n ~ : the VT220 numbering of the editing and function keys.
std::optional<TermKey> TildeKey(int number, std::uint8_t modifiers);

// The PC key for a terminal key; nothing when the PC keyboard has no such key.
std::optional<pc::PcKey> PcKeyFor(TermKey key, FunctionKeyLayout layout);

// A typed character: ASCII and the control codes as they are, DEL (what
// terminals send for Backspace) as 8, NUL (Ctrl-Space) as the PC's Ctrl-2,
// anything else as its code page 437 code (128..255) when it has one.
std::optional<pc::PcKey> PcKeyForChar(char32_t c);

// A character that came with Alt (ESC and the character): the scan code of
// its key on a US keyboard; nothing when Alt with that character means nothing.
std::optional<pc::PcKey> PcKeyForAltChar(char32_t c);

// The keys ncurses knows only by the terminfo names of their capabilities
// (keyname() of an extended key code): "kUP5", "kLFT3", "kHOM", "kpADD" ...
std::optional<TermKey> TermKeyFromCapabilityName(std::string_view name);

}  // namespace host
