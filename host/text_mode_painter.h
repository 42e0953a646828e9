// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's text screen as VGA text mode draws it, into a pixel buffer: a pure
// painter, with no window, which the window host copies to its window and
// the tests read.
//
// 80 x 25 cells of 9 x 16 pixels (720 x 400), each pixel drawn as scale x
// scale. A cell is its code's 16 rows of glyph RAM in the colours of its
// attribute (text_attribute.h); the ninth column repeats the eighth for the
// line-drawing codes C0h..DFh and is background for all others (VGA's line
// graphics mode, which the text modes set). The hardware cursor is VGA's
// underline: scan lines 14 and 15 of its cell in the cell's foreground.
// Blinking follows VGA's frame counter (blink_phase below).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"

namespace host {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kFrameWidth = pc::kScreenColumns * kCellWidth;  // 720
inline constexpr int kFrameHeight = pc::kScreenRows * kCellHeight;   // 400
inline constexpr int kCursorFirstLine = 14;

// VGA counts frames at 70 Hz: the cursor is shown for 16 frames and hidden
// for 16 (about twice a second), blinking characters change every 32.
struct BlinkPhase {
  bool cursor_on = true;
  bool text_on = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};
BlinkPhase BlinkPhaseAt(std::chrono::nanoseconds since_start);
// When the phase next changes, from the same start.
std::chrono::nanoseconds NextBlinkChange(std::chrono::nanoseconds since_start);

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class TextModePainter {
 public:
  explicit TextModePainter(int scale);

  int Scale() const { return scale_; }
  int Width() const { return kFrameWidth * scale_; }
  int Height() const { return kFrameHeight * scale_; }
  // 0x00RRGGBB, Width() pixels a row.
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  std::uint32_t Pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) +
                   static_cast<std::size_t>(x)];
  }

  // Draws the cells whose picture differs from what the last Paint drew
  // (every cell the first time and after Invalidate): another character or
  // attribute, another shape of its code in glyph RAM, the cursor come or
  // gone, a blink phase. Returns what changed: for each row of cells with a
  // change, one rectangle from its first changed cell to its last.
  std::span<const PixelRect> Paint(const pc::ScreenSnapshot& screen, BlinkPhase phase);
  void Invalidate() { valid_ = false; }
  // Cells drawn by the last Paint.
  int CellsDrawn() const { return cells_drawn_; }

  // Whether the picture changes with the blink phase: a cursor is shown, or
  // a cell has the blink bit.
  static bool Blinks(const pc::ScreenSnapshot& screen);

 private:
  struct Look {
    std::uint8_t code = 0;
    std::uint8_t attribute = 0;
    bool text_on = true;  // false: a blinking character in its hidden phase
    bool cursor = false;
    friend bool operator==(const Look&, const Look&) = default;
  };
  void DrawCell(int column, int row, const Look& look, const pc::Glyph& glyph);

  int scale_;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> span_;  // one scaled row of a cell
  bool valid_ = false;
  std::array<Look, pc::kScreenColumns * pc::kScreenRows> drawn_{};
  pc::Font drawn_glyphs_{};
  std::vector<PixelRect> changed_;
  int cells_drawn_ = 0;
};

}  // namespace host
