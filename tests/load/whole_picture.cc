// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/load/whole_picture.h"

#include <cstdint>
#include <string_view>

#include "engine/cell_names.h"
#include "patterns/live_displays.h"

namespace qm_load {
namespace {

constexpr int kFirstRow = 5;  // the grid and the trace lines: rows 5..21
constexpr int kRows = 17;

std::uint8_t Char(const pc::ScreenSnapshot& s, int x, int y) {
  return s.cells[static_cast<std::size_t>(pc::CellOffset(x, y))];
}
std::uint8_t Attr(const pc::ScreenSnapshot& s, int x, int y) {
  return s.cells[static_cast<std::size_t>(pc::CellOffset(x, y)) + 1];
}

// The two digits at (x, y), or -1.
int Number(const pc::ScreenSnapshot& s, int x, int y) {
  const std::uint8_t tens = Char(s, x, y), ones = Char(s, x + 1, y);
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

std::string At(std::string_view what, int x, int y) {
  return std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The line numbers of rows 5..21 in columns 2 and 3 go up by one; the first.
std::string LineNumberFault(const pc::ScreenSnapshot& s, int& first) {
  first = Number(s, 2, kFirstRow);
  if (first < 0 || first > kLinesPerPattern - kRows)
    return At("no first line number", 2, kFirstRow);
  for (int i = 1; i < kRows; ++i) {
    if (Number(s, 2, kFirstRow + i) != first + i)
      return At("line numbers not consecutive", 2, kFirstRow + i);
  }
  return {};
}

struct Status {
  int edit_pattern, play_line, play_pattern, length, speed;
};

std::string StatusFault(const pc::ScreenSnapshot& s, Status& status) {
  status = {Number(s, 25, 23), Number(s, 48, 23), Number(s, 48, 24), Number(s, 70, 23),
            Number(s, 70, 24)};
  if (status.edit_pattern < 0 || status.edit_pattern >= kPatternCount)
    return At("no edited pattern", 25, 23);
  if (status.play_line < 0 || status.play_line >= kLinesPerPattern)
    return At("no played line", 48, 23);
  if (status.play_pattern < 0 || status.play_pattern >= kPatternCount)
    return At("no played pattern", 48, 24);
  if (status.length != kPatternCount) return At("not the song's length", 70, 23);
  if (status.speed != 1) return At("not the song's speed", 70, 24);
  return {};
}

// Each meter's six cells, rows 4..9, are one of the table's levels.
std::string MeterFault(const pc::ScreenSnapshot& s, const MeterGlyphTable& glyphs, int first_column,
                       int step) {
  for (int c = 0; c < kChannelCount; ++c) {
    const int x = first_column + step * c;
    bool found = false;
    for (const pc::PString<6>& level : glyphs) {
      bool same = true;
      for (int i = 0; i < 6 && same; ++i)
        same = Char(s, x, 4 + i) ==
               static_cast<std::uint8_t>(level.chars[static_cast<std::size_t>(i)]);
      found = found || same;
    }
    if (!found) return At("a meter between two levels", x, 4);
  }
  return {};
}

}  // namespace

std::string EditorPictureFault(const pc::ScreenSnapshot& s) {
  int first = 0;
  if (std::string fault = LineNumberFault(s, first); !fault.empty()) return fault;
  int cursor_row = -1;
  for (int i = 0; i < kRows; ++i) {
    const std::uint8_t attr = Attr(s, 2, kFirstRow + i);
    if (attr == 0x1F) {
      if (cursor_row >= 0) return At("a second highlighted line", 2, kFirstRow + i);
      cursor_row = kFirstRow + i;
    } else if (attr != 0x0F) {
      return At("a line number in neither colour", 2, kFirstRow + i);
    }
  }
  if (cursor_row < 0) return "no highlighted line";
  int cursor_cells = 0;
  for (int y = kFirstRow; y < kFirstRow + kRows; ++y) {
    for (int c = 1; c <= kChannelCount; ++c) {
      if (Attr(s, 7 * c - 2, y) == 0x3F) {
        if (y != cursor_row) return At("a cursor cell off the cursor's line", 7 * c - 2, y);
        ++cursor_cells;
      }
    }
  }
  if (cursor_cells != 1) return "not one cursor cell: " + std::to_string(cursor_cells);
  Status status{};
  if (std::string fault = StatusFault(s, status); !fault.empty()) return fault;
  if (Char(s, 25, 24) != '2') return At("not the octave", 25, 24);
  return MeterFault(s, EditorMeterGlyphs, 69, 1);
}

std::string TracePictureFault(const pc::ScreenSnapshot& s, const PatternPlane& notes) {
  int first = 0;
  if (std::string fault = LineNumberFault(s, first); !fault.empty()) return fault;
  Status status{};
  if (std::string fault = StatusFault(s, status); !fault.empty()) return fault;
  int red = -1;
  for (int i = 0; i < kRows; ++i) {
    const std::uint8_t attr = Attr(s, 2, kFirstRow + i);
    if (attr == 0x4F) {
      if (red >= 0) return At("a second line on red", 2, kFirstRow + i);
      red = first + i;
    } else if (attr != 0x0F) {
      return At("a line number in neither colour", 2, kFirstRow + i);
    }
  }
  if (red != status.play_line)
    return "the line on red is " + std::to_string(red) + ", the status line says " +
           std::to_string(status.play_line);
  for (int i = 0; i < kRows; ++i) {
    const int line = first + i;
    for (int c = 1; c <= kChannelCount; ++c) {
      const std::string_view name =
          NoteName(notes[PatternCellOffset(status.play_pattern, line, c)]);
      const int x = 5 + 4 * (c - 1);
      for (int k = 0; k < 3; ++k) {
        if (Char(s, x + k, kFirstRow + i) !=
            static_cast<std::uint8_t>(name[static_cast<std::size_t>(k)]))
          return At("a note not of pattern " + std::to_string(status.play_pattern), x,
                    kFirstRow + i);
      }
    }
  }
  return MeterFault(s, TraceMeterGlyphs, 52, 2);
}

}  // namespace qm_load
