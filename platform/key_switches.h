// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard's own view of its keys: which are held down, and the make and
// break codes it sends for them (scan code set 1, as port 60h gives them),
// beside the BIOS key queue of keyboard.h that the program reads.
//
// A host that sees key releases (the window host) records every press and
// release here; the terminal host sees presses only and records nothing. No
// screen of the program reads this: it is there for features that play a
// note while a key is held.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// A key by its set-1 make code; `extended` for the enhanced keyboard's keys
// that send E0h first (the cursor block, right Ctrl and Alt, keypad Enter).
struct KeySwitch {
  std::uint8_t code = 0;  // 01h..7Fh
  bool extended = false;
  friend bool operator==(KeySwitch, KeySwitch) = default;
};

inline constexpr std::uint8_t kExtendedPrefix = 0xE0;
inline constexpr std::uint8_t kBreakBit = 0x80;

// From any thread. A press while the key is held is the keyboard's
// typematic repeat: its make code again. A release of a key not held is
// ignored. Codes outside 01h..7Fh are ignored.
void RecordKeyDown(KeySwitch key);
void RecordKeyUp(KeySwitch key);

bool KeyHeld(KeySwitch key);

// The next byte the keyboard sent: E0h before an extended key's code, the
// make code on a press, the code with bit 7 set on a release. The keyboard
// keeps 64 bytes; when full, what comes is dropped (a whole key's bytes or
// none), as a keyboard's own buffer does.
std::optional<std::uint8_t> TakeScanByte();

// Power-on: nothing held, nothing pending.
void ResetKeySwitches();

}  // namespace pc
