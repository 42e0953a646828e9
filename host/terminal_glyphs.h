// SPDX-License-Identifier: GPL-2.0-or-later
// Which character a terminal shows for each PC character code: a pure
// mapping, with no curses.
//
// A code keeps its code page 437 character unless the program uploaded a
// shape for it into glyph RAM. A terminal cannot load glyphs, so it shows a
// look-alike instead, chosen by the shape: the shapes this program uploads
// (small digits, narrow meter bars, the pieces of the wave-form pictures)
// are known with the character that reads as each, and an uploaded shape
// takes the look-alike of the known shape nearest to it, when that one is
// clearly the nearest. Each look-alike has a fancy form (superscript digits,
// block elements, box diagonals) and a plain ASCII form for fonts that lack
// those (the Linux console's).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/screen.h"

namespace host {

struct LookAlike {
  char32_t fancy = ' ';
  char32_t plain = ' ';
  friend bool operator==(const LookAlike&, const LookAlike&) = default;
};

// The look-alike of an uploaded shape: a blank for a blank shape; nothing
// when no known shape is near (a quarter of its pixels or more differ, or
// another known shape is nearly as near).
std::optional<LookAlike> FindLookAlike(const pc::Glyph& shape);

enum class GlyphStyle : std::uint8_t { kFancy, kPlain };

using CharacterMap = std::array<char32_t, 256>;
// The character shown for every code. shapes[c] is read only where
// uploaded[c]; a shape without a look-alike keeps its code's character.
CharacterMap BuildCharacterMap(const std::array<bool, 256>& uploaded,
                               const std::array<pc::Glyph, 256>& shapes, GlyphStyle style);

}  // namespace host
