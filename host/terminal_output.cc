// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_output.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/cp437.h"

namespace host {
namespace {

constexpr std::uint8_t kAttributeBits[4] = {kAttributeBold, kAttributeDim, kAttributeBlink,
                                            kAttributeReverse};

std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// "$<" digits, at most one ".digit", then "*" and "/" in any order, ">".
std::size_t PaddingLength(std::string_view text) {
  if (!text.starts_with("$<")) return 0;
  std::size_t i = 2;
  const std::size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    ++i;
  if (i == digits) return 0;
  if (i + 1 < text.size() && text[i] == '.' &&
      std::isdigit(static_cast<unsigned char>(text[i + 1])))
    i += 2;
  while (i < text.size() && (text[i] == '*' || text[i] == '/'))
    ++i;
  return i < text.size() && text[i] == '>' ? i + 1 : 0;
}

}  // namespace

std::string WithoutPadding(std::string_view capability) {
  std::string out;
  out.reserve(capability.size());
  while (!capability.empty()) {
    const std::size_t padding = PaddingLength(capability);
    if (padding > 0) {
      capability.remove_prefix(padding);
    } else {
      out.push_back(capability.front());
      capability.remove_prefix(1);
    }
  }
  return out;
}

Rendition RenditionFor(std::uint8_t attribute, const TerminalStrings& strings) {
  const CellStyle style = StyleForAttribute(attribute, strings.mode);
  const AnsiColours colours = ColoursForAttribute(attribute, strings.mode);
  std::uint8_t attributes = (style.bold ? kAttributeBold : 0) | (style.dim ? kAttributeDim : 0) |
                            (style.blink ? kAttributeBlink : 0) |
                            (style.reverse ? kAttributeReverse : 0);
  attributes &= strings.attributes_shown;
  if (strings.mode != ColourMode::kMonochrome) attributes &= ~strings.attributes_without_colour;
  return {colours.foreground, colours.background, attributes};
}

TerminalWriter::TerminalWriter(TerminalStrings strings) : strings_(std::move(strings)) {
  for (int attribute = 0; attribute < 256; ++attribute)
    renditions_[static_cast<std::size_t>(attribute)] =
        RenditionFor(static_cast<std::uint8_t>(attribute), strings_);
  blank_ = renditions_[0x07];
  can_scroll_ = static_cast<bool>(strings_.scroll_region);
  for (int n = 1; n <= kMaxScroll; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (strings_.scroll_up[i].empty() || strings_.scroll_down[i].empty()) can_scroll_ = false;
  }
}

void TerminalWriter::Forget(int lines, int columns) {
  lines_ = lines;
  columns_ = columns;
  s_.screen_known = false;
  s_.rendition_known = false;
  s_.row = s_.column = -1;
}

TerminalWriter::Shown TerminalWriter::Revealed() const {
  if (strings_.clears_to_background || strings_.mode == ColourMode::kMonochrome)
    return {U' ', blank_, true};
  return {};
}

void TerminalWriter::Frame(std::span<const Cell> cells, std::optional<Position> cursor,
                           std::string& out) {
  if (!s_.screen_known) {
    ClearScreen(out);
    DrawCells(cells, std::nullopt, out);
    for (int row = 0; row < lines_; ++row)
      BlankOutside(row, out);
    if (cursor) MoveTo(cursor->row, cursor->column, out);
    return;
  }
  const std::optional<Scroll> scroll = FindScroll(cells);
  if (!scroll) {
    DrawCells(cells, cursor, out);
    return;
  }
  // Both ways, and the shorter is sent.
  saved_ = s_;
  scrolled_.clear();
  ScrollRows(*scroll, scrolled_);
  DrawCells(cells, cursor, scrolled_);
  std::swap(saved_, s_);
  const std::size_t start = out.size();
  DrawCells(cells, cursor, out);
  if (scrolled_.size() < out.size() - start) {
    out.resize(start);
    out += scrolled_;
    s_ = saved_;
  }
}

void TerminalWriter::DrawCells(std::span<const Cell> cells, std::optional<Position> cursor,
                               std::string& out) {
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int column = 0; column < pc::kScreenColumns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row * pc::kScreenColumns + column);
      const Shown wanted = Wanted(cells[index]);
      if (s_.shown[index] == wanted) continue;
      MoveTo(row, column, out);
      SetRendition(wanted.rendition, out);
      Put(wanted.ch, out);
      s_.shown[index] = wanted;
    }
  }
  if (cursor) MoveTo(cursor->row, cursor->column, out);
}

// The shift and rows that leave the most cells already right, counted as
// cells: for each shift, the run of rows where more cells match the row that
// many rows away than the row itself (the largest sum), less what the rows
// coming in blank lose. Only a candidate: Frame weighs it in bytes.
std::optional<TerminalWriter::Scroll> TerminalWriter::FindScroll(
    std::span<const Cell> cells) const {
  constexpr int kRows = pc::kScreenRows;
  constexpr int kColumns = pc::kScreenColumns;
  // Moving rows costs some 20 bytes: worth a look only past a few cells.
  constexpr int kMinimumGain = 8;
  if (!can_scroll_) return std::nullopt;
  if (columns_ > kColumns && !Revealed().known) return std::nullopt;  // it would show outside
  auto matching = [&](int row, int shown_row) {
    int same = 0;
    for (int column = 0; column < kColumns; ++column) {
      const Shown& shown = s_.shown[static_cast<std::size_t>(shown_row * kColumns + column)];
      if (shown == Wanted(cells[static_cast<std::size_t>(row * kColumns + column)])) ++same;
    }
    return same;
  };
  std::array<int, kRows> here{};
  std::array<int, kRows> blank{};
  int changed = 0;
  const Shown revealed = Revealed();
  for (int row = 0; row < kRows; ++row) {
    here[static_cast<std::size_t>(row)] = matching(row, row);
    changed += kColumns - here[static_cast<std::size_t>(row)];
    if (!revealed.known) continue;
    for (int column = 0; column < kColumns; ++column) {
      if (Wanted(cells[static_cast<std::size_t>(row * kColumns + column)]) == revealed)
        ++blank[static_cast<std::size_t>(row)];
    }
  }
  if (changed < kMinimumGain) return std::nullopt;

  std::optional<Scroll> best;
  int best_gain = kMinimumGain;
  for (int shift = -kMaxScroll; shift <= kMaxScroll; ++shift) {
    if (shift == 0) continue;
    const int first = std::max(0, shift);  // rows that can take a row shift away
    const int last = std::min(kRows - 1, kRows - 1 + shift);
    int run = 0;
    int run_start = first;
    for (int row = first; row <= last; ++row) {
      const int gain = matching(row, row - shift) - here[static_cast<std::size_t>(row)];
      if (run <= 0) {
        run = 0;
        run_start = row;
      }
      run += gain;
      if (run <= best_gain) continue;
      const Scroll scroll =
          shift > 0 ? Scroll{run_start - shift, row, shift} : Scroll{run_start, row - shift, shift};
      int total = run;
      const int in_first = shift > 0 ? scroll.top : scroll.bottom + shift + 1;
      for (int r = in_first; r < in_first + std::abs(shift); ++r)
        total -= here[static_cast<std::size_t>(r)] - blank[static_cast<std::size_t>(r)];
      if (total > best_gain) {
        best_gain = total;
        best = scroll;
      }
    }
  }
  return best;
}

// Within a scroll region of the part's rows, so that the rows around it
// stay where they are; the region is put back to the whole terminal.
void TerminalWriter::ScrollRows(const Scroll& scroll, std::string& out) {
  constexpr int kColumns = pc::kScreenColumns;
  const int n = std::abs(scroll.shift);
  SetRendition(blank_, out);  // what the rows coming in are filled with
  out += strings_.scroll_region(scroll.top, scroll.bottom);
  s_.row = s_.column = -1;
  if (scroll.shift < 0) {
    MoveTo(scroll.bottom, 0, out);
    out += strings_.scroll_up[static_cast<std::size_t>(n)];
  } else {
    MoveTo(scroll.top, 0, out);
    out += strings_.scroll_down[static_cast<std::size_t>(n)];
  }
  out += strings_.scroll_region(0, lines_ - 1);
  s_.row = s_.column = -1;
  const int inserted = scroll.shift > 0 ? scroll.top : scroll.bottom - n + 1;
  auto row_at = [&](int row) { return s_.shown.begin() + row * kColumns; };
  if (scroll.shift > 0) {
    std::copy_backward(row_at(scroll.top), row_at(scroll.bottom - n + 1),
                       row_at(scroll.bottom + 1));
  } else {
    std::copy(row_at(scroll.top + n), row_at(scroll.bottom + 1), row_at(scroll.top));
  }
  std::fill(row_at(inserted), row_at(inserted + n), Revealed());
}

void TerminalWriter::HandBack(std::string& out) {
  SetRendition(blank_, out);
  MoveTo(0, 0, out);
  Forget(lines_, columns_);
}

// Curses clears with the colours of 07h set. Where the clear fills with them
// (bce), or there are no colours, the cleared cells are 07h blanks; elsewhere
// they show the terminal's own colours, so every cell is drawn, and so is the
// part of a larger terminal outside the PC's screen (BlankOutside).
void TerminalWriter::ClearScreen(std::string& out) {
  s_.rendition_known = false;
  SetRendition(blank_, out);
  out += strings_.clear;
  s_.row = s_.column = 0;
  s_.screen_known = true;
  s_.shown.fill(Revealed());
}

void TerminalWriter::BlankOutside(int row, std::string& out) {
  if (Revealed().known) return;
  const int first = row < pc::kScreenRows ? pc::kScreenColumns : 0;
  if (first >= columns_) return;
  if (s_.row != row || s_.column != first) out += strings_.cursor_address(row, first);
  s_.row = row;
  s_.column = first;
  SetRendition(blank_, out);
  for (int column = first; column < columns_; ++column)
    Put(U' ', out);
}

// The shortest of: the cursor address; a column address on the same row, a
// row address in the same column; moving right; or, when the cells passed
// over already show the rendition in use, writing them again.
void TerminalWriter::MoveTo(int row, int column, std::string& out) {
  if (s_.row == row && s_.column == column) return;
  const std::string address = strings_.cursor_address(row, column);
  std::string_view best = address;
  auto consider = [&best](const std::string& move) {
    if (!move.empty() && move.size() < best.size()) best = move;
  };
  bool rewrite = false;
  if (s_.row == row && s_.column >= 0) {
    consider(strings_.column_address[static_cast<std::size_t>(column)]);
    if (column > s_.column) {
      consider(strings_.cursor_right[static_cast<std::size_t>(column - s_.column)]);
      if (s_.rendition_known) {
        std::size_t bytes = 0;
        rewrite = true;
        for (int c = s_.column; c < column && rewrite; ++c) {
          const Shown& shown = s_.shown[static_cast<std::size_t>(row * pc::kScreenColumns + c)];
          bytes += Utf8Length(shown.ch);
          rewrite = shown.known && shown.rendition == s_.rendition && bytes < best.size();
        }
      }
    }
  } else if (s_.column == column && s_.row >= 0) {
    consider(strings_.row_address[static_cast<std::size_t>(row)]);
  }
  if (rewrite) {
    for (int c = s_.column; c < column; ++c)
      pc::AppendUtf8(out, s_.shown[static_cast<std::size_t>(row * pc::kScreenColumns + c)].ch);
  } else {
    out += best;
  }
  s_.row = row;
  s_.column = column;
}

// An attribute can be switched off only by resetting all of them (and with
// them the colours); one can be added on its own.
void TerminalWriter::SetRendition(const Rendition& wanted, std::string& out) {
  Rendition& current = s_.rendition;
  if (s_.rendition_known && current == wanted) return;
  bool reset = !s_.rendition_known || (current.attributes & ~wanted.attributes) != 0;
  const std::uint8_t added = wanted.attributes & ~current.attributes;
  for (std::size_t bit = 0; bit < 4 && !reset; ++bit) {
    if ((added & kAttributeBits[bit]) && strings_.add_attribute[bit].empty()) reset = true;
  }
  if (reset) {
    out += strings_.set_attributes[wanted.attributes];
    current = {-1, -1, wanted.attributes};
  } else {
    for (std::size_t bit = 0; bit < 4; ++bit) {
      if (added & kAttributeBits[bit]) out += strings_.add_attribute[bit];
    }
  }
  if (wanted.foreground >= 0 && current.foreground != wanted.foreground)
    out += strings_.foreground[static_cast<std::size_t>(wanted.foreground)];
  if (wanted.background >= 0 && current.background != wanted.background)
    out += strings_.background[static_cast<std::size_t>(wanted.background)];
  current = wanted;
  s_.rendition_known = true;
}

// Past the terminal's last column the cursor waits to wrap, or stays: it is
// addressed afresh.
void TerminalWriter::Put(char32_t ch, std::string& out) {
  pc::AppendUtf8(out, ch);
  if (++s_.column >= columns_) s_.row = s_.column = -1;
}

}  // namespace host
