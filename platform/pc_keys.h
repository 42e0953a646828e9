// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard's scan codes for the keys the program knows, and the key
// names of its help texts ("F2", "#F6" for Shift-F6, "Alt-X", "PgDn", "z").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace pc::scan {

inline constexpr std::uint8_t kF1 = 0x3B;  // F1..F10: 3Bh..44h
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kShiftF1 = 0x54;  // Shift-F1..F10: 54h..5Dh
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kAlt1 = 0x78;  // Alt-1..Alt-9: 78h..80h, Alt-0: 81h

// The scan code of a letter's key (Alt-letter sends it with ASCII 0), for
// 'A'..'Z' in either case; 0 for anything else.
std::uint8_t LetterKey(char letter);

}  // namespace pc::scan

namespace pc {

// A key by its name: a single character is itself; "Enter", "Esc", "Tab",
// "Backspace", "Space", "F1".."F10", "#F1".."#F10", "Alt-A".."Alt-Z",
// "Alt-0".."Alt-9", "Ctrl-A".."Ctrl-Z", "Up", "Down", "Left", "Right",
// "Home", "End", "PgUp", "PgDn", "Ins", "Del".
std::optional<PcKey> KeyFromName(std::string_view name);
// The name of a key, the inverse of KeyFromName where one exists.
std::string KeyName(PcKey key);

}  // namespace pc
