// SPDX-License-Identifier: GPL-2.0-or-later
// What both hosts read out of the PC's attribute byte, and VGA's colours.
//
// Attribute: foreground bits 0..3, background bits 4..6, blink bit 7 (the
// mode set leaves the card in blink mode, so bit 7 blinks the character
// rather than brightening the background). Colours are the PC's numbers:
// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8..15 the bright ones.
#pragma once

#include <array>
#include <cstdint>

namespace host {

struct TextAttribute {
  std::uint8_t foreground = 7;  // 0..15
  std::uint8_t background = 0;  // 0..7
  bool blink = false;
  friend bool operator==(const TextAttribute&, const TextAttribute&) = default;
};

constexpr TextAttribute DecodeAttribute(std::uint8_t attribute) {
  return {static_cast<std::uint8_t>(attribute & 0x0F),
          static_cast<std::uint8_t>((attribute >> 4) & 0x07), (attribute & 0x80) != 0};
}

// The 16 colours of VGA text mode as 0xRRGGBB: the DAC values a mode set
// loads, 00h/AAh/55h/FFh per component on the 6-bit DAC (2Ah, 15h, 3Fh);
// brown is the one with its green halved.
inline constexpr std::array<std::uint32_t, 16> kVgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace host
