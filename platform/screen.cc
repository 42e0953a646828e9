// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen.h"

#include <algorithm>

#include "platform/machine_lock.h"

namespace pc {
namespace {

struct VideoState {
  std::array<std::uint8_t, kScreenBytes> memory{};
  Font glyphs{};
  std::array<bool, 256> uploaded{};
  Font rom_font{};  // kept across mode sets
  CursorState cursor;
};

VideoState& Video() {
  static VideoState video;
  return video;
}

}  // namespace

std::array<std::uint8_t, kScreenBytes>& ScreenMemory() {
  return Video().memory;
}

void SetVideoMode3() {
  VideoState& v = Video();
  for (int i = 0; i < kScreenBytes; i += 2) {
    v.memory[i] = ' ';
    v.memory[i + 1] = 0x07;
  }
  v.glyphs = v.rom_font;
  v.uploaded = {};
  v.cursor = CursorState{};
}

void SetRomFont(const Font& font) {
  VideoState& v = Video();
  v.rom_font = font;
  for (std::size_t code = 0; code < font.size(); ++code) {
    if (!v.uploaded[code]) v.glyphs[code] = font[code];
  }
}

void UploadGlyphs(std::uint8_t first, std::span<const Glyph> glyphs) {
  VideoState& v = Video();
  const std::size_t count = std::min<std::size_t>(glyphs.size(), 256u - first);
  for (std::size_t i = 0; i < count; ++i) {
    v.glyphs[first + i] = glyphs[i];
    v.uploaded[first + i] = true;
  }
}

const Glyph& GlyphShape(std::uint8_t code) {
  return Video().glyphs[code];
}
bool GlyphUploaded(std::uint8_t code) {
  return Video().uploaded[code];
}

void SetCursorShape(std::uint8_t start_line, std::uint8_t end_line) {
  Video().cursor.start_line = start_line;
  Video().cursor.end_line = end_line;
}

void SetCursorPosition(std::uint8_t column, std::uint8_t row) {
  Video().cursor.column = std::min<std::uint8_t>(column, kScreenColumns - 1);
  Video().cursor.row = std::min<std::uint8_t>(row, kScreenRows - 1);
}

const CursorState& Cursor() {
  return Video().cursor;
}

void SnapshotScreen(ScreenSnapshot& out) {
  MachineLock lock;
  const VideoState& v = Video();
  out.cells = v.memory;
  out.cursor = v.cursor;
  out.uploaded = v.uploaded;
  out.glyphs = v.glyphs;
}

}  // namespace pc
