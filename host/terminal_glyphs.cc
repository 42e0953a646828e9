// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_glyphs.h"

#include <bit>
#include <limits>

#include "platform/cp437.h"

namespace host {
namespace {

using pc::Glyph;

struct KnownShape {
  Glyph shape;  // 16 rows, top first, bit 7 the leftmost pixel
  LookAlike look;
};

// The shapes the program uploads at start-up (its own font for codes 80h..8Ah
// and D2h..D8h) and what a terminal shows for each.
constexpr KnownShape kKnownShapes[] = {
    // Small digits 1..9, the channel labels under the editor's meters:
    // superscript digits are small and sit high, as these do.
    {{0x00, 0x00, 0x08, 0x18, 0x28, 0x08, 0x08, 0x08, 0x08, 0x08, 0x3E}, {U'¹', '1'}},
    {{0x00, 0x00, 0x1C, 0x22, 0x22, 0x04, 0x08, 0x10, 0x20, 0x20, 0x3E}, {U'²', '2'}},
    {{0x00, 0x00, 0x1C, 0x22, 0x22, 0x02, 0x0C, 0x02, 0x22, 0x22, 0x1C}, {U'³', '3'}},
    {{0x00, 0x00, 0x04, 0x0C, 0x14, 0x24, 0x3E, 0x04, 0x04, 0x04, 0x0E}, {U'⁴', '4'}},
    {{0x00, 0x00, 0x3E, 0x20, 0x20, 0x20, 0x3C, 0x02, 0x02, 0x22, 0x1C}, {U'⁵', '5'}},
    {{0x00, 0x00, 0x0C, 0x10, 0x20, 0x20, 0x3C, 0x22, 0x22, 0x22, 0x1C}, {U'⁶', '6'}},
    {{0x00, 0x00, 0x3E, 0x22, 0x02, 0x04, 0x04, 0x08, 0x08, 0x08, 0x08}, {U'⁷', '7'}},
    {{0x00, 0x00, 0x1C, 0x22, 0x22, 0x22, 0x1C, 0x22, 0x22, 0x22, 0x1C}, {U'⁸', '8'}},
    {{0x00, 0x00, 0x1C, 0x22, 0x22, 0x22, 0x1E, 0x02, 0x02, 0x04, 0x18}, {U'⁹', '9'}},
    // Meter bars, five pixels wide with a gap on both sides so that the
    // meters in neighbouring columns stay apart: the left half block and the
    // lower left quadrant are narrow in the same way. A full block would join
    // them. Plain: a bar and a dot.
    {{0, 0, 0, 0, 0, 0, 0, 0, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C}, {U'▖', '.'}},
    {{0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C,
      0x7C},
     {U'▌', '|'}},
    // Wave-form pictures: each arc runs from one corner of the cell to the
    // opposite one, as the box-drawing diagonals do, so that they join into
    // humps and troughs across cells.
    {{0x00, 0x00, 0x01, 0x07, 0x06, 0x0C, 0x18, 0x18, 0x30, 0x30, 0x60, 0x60, 0x60, 0xC0, 0xC0,
      0xC0},
     {U'╱', '/'}},  // arc, upper left: rises to the top right corner
    {{0xC0, 0xC0, 0xC0, 0x60, 0x60, 0x60, 0x30, 0x30, 0x18, 0x18, 0x0C, 0x06, 0x07, 0x01, 0x00,
      0x00},
     {U'╲', '\\'}},  // arc, lower left
    {{0x00, 0x00, 0x80, 0xE0, 0x60, 0x30, 0x18, 0x18, 0x0C, 0x0C, 0x06, 0x06, 0x06, 0x03, 0x03,
      0x03},
     {U'╲', '\\'}},  // arc, upper right
    {{0x03, 0x03, 0x03, 0x06, 0x06, 0x06, 0x0C, 0x0C, 0x18, 0x18, 0x30, 0x60, 0xE0, 0x80, 0x00,
      0x00},
     {U'╱', '/'}},  // arc, lower right
    // The base line: the bottom two rows, exactly the lower one eighth block.
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {U'▁', '_'}},
    // An edge down the left side onto the base line: L is that shape, thin,
    // on the left and the bottom, in every font.
    {{0x00, 0x00, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xFF,
      0xFF},
     {'L', 'L'}},
    // A dot on the base line, where an arc meets it.
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80}, {'.', '.'}},
};

int Pixels(const Glyph& g) {
  int n = 0;
  for (const std::uint8_t row : g)
    n += std::popcount(row);
  return n;
}

int Distance(const Glyph& a, const Glyph& b) {
  int n = 0;
  for (std::size_t y = 0; y < a.size(); ++y)
    n += std::popcount(static_cast<unsigned>(a[y] ^ b[y]));
  return n;
}

}  // namespace

std::optional<LookAlike> FindLookAlike(const Glyph& shape) {
  const int pixels = Pixels(shape);
  if (pixels == 0) return LookAlike{' ', ' '};
  const KnownShape* best = nullptr;
  int best_distance = std::numeric_limits<int>::max();
  int second_distance = std::numeric_limits<int>::max();
  for (const KnownShape& known : kKnownShapes) {
    const int distance = Distance(shape, known.shape);
    if (distance < best_distance) {
      second_distance = best_distance;
      best_distance = distance;
      best = &known;
    } else if (distance < second_distance) {
      second_distance = distance;
    }
  }
  // Near, and clearly nearer than the runner-up (the digits 3 and 8 differ in
  // three pixels, so a shape between them is neither).
  if (4 * best_distance >= pixels || 2 * best_distance >= second_distance) return std::nullopt;
  return best->look;
}

CharacterMap BuildCharacterMap(const std::array<bool, 256>& uploaded,
                               const std::array<Glyph, 256>& shapes, GlyphStyle style) {
  CharacterMap map{};
  for (std::size_t code = 0; code < map.size(); ++code) {
    map[code] = pc::Cp437ToUnicode(static_cast<std::uint8_t>(code));
    if (!uploaded[code]) continue;
    if (const std::optional<LookAlike> look = FindLookAlike(shapes[code]))
      map[code] = style == GlyphStyle::kPlain ? look->plain : look->fancy;
  }
  return map;
}

}  // namespace host
