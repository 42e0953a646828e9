// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph shapes the program uploads at start-up, for the host's tests and
// the end-to-end test program: 80h..8Ah and D2h..D8h, 16 rows each, and the
// look-alikes a terminal should show for them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"
#include "shell/glyphs.h"

namespace qm_test {

struct ProgramGlyph {
  std::uint8_t code;
  pc::Glyph shape;
};

// Taken from the shell's own upload table, so that the host is tested
// against the shapes the program really puts into glyph RAM.
inline std::array<ProgramGlyph, 18> ProgramGlyphs() {
  std::array<ProgramGlyph, 18> glyphs{};
  std::size_t i = 0;
  for (std::size_t k = 0; k < kDigitAndBarGlyphs.size(); ++k, ++i) {
    glyphs[i] = {static_cast<std::uint8_t>(kFirstDigitGlyph + k), kDigitAndBarGlyphs[k]};
  }
  for (std::size_t k = 0; k < kWaveGlyphs.size(); ++k, ++i) {
    glyphs[i] = {static_cast<std::uint8_t>(kFirstWaveGlyph + k), kWaveGlyphs[k]};
  }
  return glyphs;
}
inline const std::array<ProgramGlyph, 18> kProgramGlyphs = ProgramGlyphs();

// What a terminal shows for each of them: fancy, then plain.
inline constexpr std::array<std::pair<char32_t, char32_t>, 18> kProgramGlyphLookAlikes = {{
    {U'¹', '1'},
    {U'²', '2'},
    {U'³', '3'},
    {U'⁴', '4'},
    {U'⁵', '5'},
    {U'⁶', '6'},
    {U'⁷', '7'},
    {U'⁸', '8'},
    {U'⁹', '9'},
    {U'▖', '.'},
    {U'▌', '|'},
    {U'╱', '/'},
    {U'╲', '\\'},
    {U'╲', '\\'},
    {U'╱', '/'},
    {U'▁', '_'},
    {U'L', 'L'},
    {U'.', '.'},
}};

}  // namespace qm_test
