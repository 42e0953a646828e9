// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/text_mode_painter.h"

#include <algorithm>
#include <cstring>

#include "host/text_attribute.h"

namespace host {
namespace {

// 16 frames of VGA's 70 Hz.
constexpr std::chrono::nanoseconds kCursorPhase{16 * 1'000'000'000LL / 70};

bool LineGraphics(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xDF;
}

}  // namespace

BlinkPhase BlinkPhaseAt(std::chrono::nanoseconds since_start) {
  const long long phases = since_start / kCursorPhase;
  return {phases % 2 == 0, (phases / 2) % 2 == 0};
}

std::chrono::nanoseconds NextBlinkChange(std::chrono::nanoseconds since_start) {
  return (since_start / kCursorPhase + 1) * kCursorPhase;
}

TextModePainter::TextModePainter(int scale)
    : scale_(std::max(scale, 1)),
      pixels_(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height())),
      span_(static_cast<std::size_t>(kCellWidth * scale_)) {
  changed_.reserve(pc::kScreenRows);
}

bool TextModePainter::Blinks(const pc::ScreenSnapshot& screen) {
  if (screen.cursor.Visible()) return true;
  for (std::size_t i = 1; i < screen.cells.size(); i += 2) {
    if (screen.cells[i] & 0x80) return true;
  }
  return false;
}

std::span<const PixelRect> TextModePainter::Paint(const pc::ScreenSnapshot& screen,
                                                  BlinkPhase phase) {
  std::array<bool, 256> glyph_changed{};
  for (std::size_t code = 0; code < glyph_changed.size(); ++code)
    glyph_changed[code] = !valid_ || screen.glyphs[code] != drawn_glyphs_[code];
  const pc::CursorState& cursor = screen.cursor;
  const bool cursor_shown = cursor.Visible() && phase.cursor_on;
  changed_.clear();
  cells_drawn_ = 0;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    int first = -1;
    int last = -1;
    for (int column = 0; column < pc::kScreenColumns; ++column) {
      const std::size_t cell = static_cast<std::size_t>(row * pc::kScreenColumns + column);
      Look look{screen.cells[cell * 2], screen.cells[cell * 2 + 1], true,
                cursor_shown && cursor.column == column && cursor.row == row};
      look.text_on = !DecodeAttribute(look.attribute).blink || phase.text_on;
      if (valid_ && look == drawn_[cell] && !glyph_changed[look.code]) continue;
      DrawCell(column, row, look, screen.glyphs[look.code]);
      drawn_[cell] = look;
      ++cells_drawn_;
      if (first < 0) first = column;
      last = column;
    }
    if (first >= 0) {
      changed_.push_back({first * kCellWidth * scale_, row * kCellHeight * scale_,
                          (last - first + 1) * kCellWidth * scale_, kCellHeight * scale_});
    }
  }
  drawn_glyphs_ = screen.glyphs;
  valid_ = true;
  return changed_;
}

void TextModePainter::DrawCell(int column, int row, const Look& look, const pc::Glyph& glyph) {
  const TextAttribute attribute = DecodeAttribute(look.attribute);
  const std::uint32_t colours[2] = {kVgaColours[attribute.background],
                                    kVgaColours[attribute.foreground]};
  const bool ninth_repeats = LineGraphics(look.code);
  const std::size_t width = static_cast<std::size_t>(Width());
  const std::size_t span_bytes = span_.size() * sizeof(std::uint32_t);
  std::uint32_t* top = pixels_.data() +
                       static_cast<std::size_t>(row * kCellHeight * scale_) * width +
                       static_cast<std::size_t>(column * kCellWidth * scale_);
  for (int line = 0; line < kCellHeight; ++line) {
    // Nine bits, the leftmost pixel in bit 8.
    unsigned bits = look.text_on ? glyph[static_cast<std::size_t>(line)] : 0u;
    bits = (bits << 1) | (ninth_repeats ? bits & 1u : 0u);
    if (look.cursor && line >= kCursorFirstLine) bits = 0x1FF;
    std::uint32_t* out = span_.data();
    for (int x = kCellWidth - 1; x >= 0; --x) {
      const std::uint32_t colour = colours[(bits >> x) & 1u];
      for (int k = 0; k < scale_; ++k)
        *out++ = colour;
    }
    for (int k = 0; k < scale_; ++k) {
      std::memcpy(top, span_.data(), span_bytes);
      top += width;
    }
  }
}

}  // namespace host
