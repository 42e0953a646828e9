// SPDX-License-Identifier: GPL-2.0-or-later
// What VGA text mode shows at one pixel, written out from the rules rather
// than drawn: the tests of the window host compare its pictures with it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace qm_test {

// The 16 colours of VGA text mode, 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kExpectedVgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct ReferencePhase {
  bool cursor_on = true;
  bool text_on = true;
};

// The colour of pixel (x, y) of the 720 x 400 picture: cells of 9 x 16, the
// glyph's bit 7 leftmost, the ninth pixel the eighth again for C0h..DFh and
// background otherwise, foreground bits 0..3, background bits 4..6, bit 7
// blinking the character, the cursor on lines 14 and 15 of its cell.
inline std::uint32_t ReferencePixel(const pc::ScreenSnapshot& screen, int x, int y,
                                    ReferencePhase phase = {}) {
  const int column = x / 9, row = y / 16, dot = x % 9, line = y % 16;
  const std::size_t cell = static_cast<std::size_t>(row * 80 + column) * 2;
  const std::uint8_t code = screen.cells[cell];
  const std::uint8_t attribute = screen.cells[cell + 1];
  const std::uint8_t bits = screen.glyphs[code][static_cast<std::size_t>(line)];
  bool on = false;
  if (dot < 8) {
    on = (bits >> (7 - dot)) & 1;
  } else if (code >= 0xC0 && code <= 0xDF) {
    on = bits & 1;
  }
  if ((attribute & 0x80) && !phase.text_on) on = false;
  const bool cursor_here = screen.cursor.Visible() && phase.cursor_on &&
                           screen.cursor.column == column && screen.cursor.row == row;
  if (cursor_here && line >= 14) on = true;
  return kExpectedVgaColours[on ? attribute & 0x0F : (attribute >> 4) & 0x07];
}

}  // namespace qm_test
