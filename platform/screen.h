// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's text screen: 80 x 25 cells of character and attribute byte in one
// block, the glyph RAM of the character generator and the hardware cursor.
//
// All of it is machine state: the foreground and the tick write it under the
// machine lock; a host copies it under the lock to show it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pc {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4,000
inline constexpr int kGlyphRows = 16;
inline constexpr std::uint8_t kCursorHiddenStart = 0x20;

// The screen memory block (segment B800h). Cell (x, y), 1-based, is at
// (y - 1) * 160 + (x - 1) * 2: character byte, then attribute byte.
std::array<std::uint8_t, kScreenBytes>& ScreenMemory();

inline constexpr int CellOffset(int x, int y) {
  return (y - 1) * kScreenColumns * 2 + (x - 1) * 2;
}
// The same offset for a writer that is handed any position: -1 when the
// cell does not lie in the block. A column past 80 runs on into the next
// row, as the offset rule has it.
inline constexpr int CellOffsetInMemory(int x, int y) {
  if (x < 1 || y < 1) return -1;
  const long offset = (y - 1) * long{kScreenColumns} * 2 + (x - 1) * 2L;
  return offset + 1 < kScreenBytes ? static_cast<int>(offset) : -1;
}

// Glyph RAM: 256 shapes of 16 row bytes, top row first, bit 7 leftmost.
using Glyph = std::array<std::uint8_t, kGlyphRows>;
using Font = std::array<Glyph, 256>;

// Video mode 3: 80 x 25 colour text; every cell a blank in attribute 07h,
// glyph RAM loaded from the ROM font (none of the program's shapes), the
// cursor at the top left, underline.
void SetVideoMode3();

// The character generator's ROM font, which every mode set loads into glyph
// RAM as a VGA BIOS does. Blank until a host that draws the glyphs itself
// (the window host) gives one; the terminal host has the terminal's font.
// Also loads it at once into the codes the program has not uploaded.
void SetRomFont(const Font& font);
// Replaces the shapes of codes first .. first + glyphs.size() - 1 (a run past
// code 255 is cut). Marks them as the program's own.
void UploadGlyphs(std::uint8_t first, std::span<const Glyph> glyphs);
const Glyph& GlyphShape(std::uint8_t code);
// True for the codes whose shape the program uploaded since the last mode set.
bool GlyphUploaded(std::uint8_t code);

struct CursorState {
  std::uint8_t start_line = 6;
  std::uint8_t end_line = 7;
  std::uint8_t column = 0;  // 0-based, whole screen
  std::uint8_t row = 0;
  bool Visible() const { return (start_line & kCursorHiddenStart) == 0; }
  friend bool operator==(const CursorState&, const CursorState&) = default;
};
void SetCursorShape(std::uint8_t start_line, std::uint8_t end_line);
void SetCursorPosition(std::uint8_t column, std::uint8_t row);
const CursorState& Cursor();

// A copy of everything a host draws, taken under the machine lock.
struct ScreenSnapshot {
  std::array<std::uint8_t, kScreenBytes> cells{};
  CursorState cursor;
  std::array<bool, 256> uploaded{};
  Font glyphs{};  // all of glyph RAM: the ROM font and the program's shapes
  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};
// Copies the screen; takes the machine lock itself, so hosts call it unlocked.
void SnapshotScreen(ScreenSnapshot& out);

}  // namespace pc
