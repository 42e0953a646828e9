// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes that take a terminal from the picture it shows to the next one,
// written by the host itself rather than by curses' doupdate: only the cells
// that changed, each colour and attribute only when it changes, and the
// shortest cursor move. Pure: the terminal's strings are read from terminfo
// once (terminal_strings.h) and handed in.
//
// Curses sends both colours of a pair at every change of pair, scrolls rows
// with scroll regions when the left half of the screen scrolls and the right
// half does not, and resets the attributes at the end of every update; on the
// trace screen that was more than half of the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/terminal_colours.h"
#include "platform/screen.h"

namespace host {

// Video attributes, as bits.
inline constexpr std::uint8_t kAttributeBold = 1;
inline constexpr std::uint8_t kAttributeDim = 2;
inline constexpr std::uint8_t kAttributeBlink = 4;
inline constexpr std::uint8_t kAttributeReverse = 8;
inline constexpr int kAttributeSets = 16;
// The most rows by which the writer moves a part of the screen up or down.
inline constexpr int kMaxScroll = 8;

// What the writer sends to one terminal, from its terminfo entry without
// padding. An empty string: the terminal cannot do it.
struct TerminalStrings {
  ColourMode mode = ColourMode::kColour16;
  // The cursor to a row and column (0-based) anywhere on the terminal.
  std::function<std::string(int row, int column)> cursor_address;
  // Within the PC's screen: to a column of the same row, to a row in the
  // same column, and n columns to the right ([n], n >= 1; [0] unused).
  std::array<std::string, pc::kScreenColumns> column_address;
  std::array<std::string, pc::kScreenRows> row_address;
  std::array<std::string, pc::kScreenColumns> cursor_right;
  // ANSI colours 0..15 (kColour8 uses 0..7) and 0..7.
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
  // From any rendition to exactly this set of attributes, with the colours
  // back at the terminal's default: one for each set of the attributes shown.
  std::array<std::string, kAttributeSets> set_attributes;
  // Scrolling part of the screen: the scroll region set to rows top..bottom
  // (the cursor then anywhere), and n rows ([n], 1 <= n <= kMaxScroll) up
  // from its bottom row or down from its top row. Empty: no scrolling.
  std::function<std::string(int top, int bottom)> scroll_region;
  std::array<std::string, kMaxScroll + 1> scroll_up;
  std::array<std::string, kMaxScroll + 1> scroll_down;
  // One attribute more, all else kept: bold, dim, blink, reverse.
  std::array<std::string, 4> add_attribute;
  std::uint8_t attributes_shown = 0;           // what the terminal can show at all
  std::uint8_t attributes_without_colour = 0;  // what it cannot show together with colours
  std::string clear;                           // the whole screen blank, the cursor at the top left
  bool clears_to_background = false;           // a clear fills with the background colour set
};

// How a cell is shown: ANSI colours (-1: the terminal's default, always in
// kMonochrome) and attribute bits.
struct Rendition {
  short foreground = -1;
  short background = -1;
  std::uint8_t attributes = 0;
  friend bool operator==(const Rendition&, const Rendition&) = default;
};
// What the terminal is asked for to show an attribute byte: the colours and
// attributes of terminal_colours.h, less those it cannot show.
Rendition RenditionFor(std::uint8_t attribute, const TerminalStrings& strings);

// Terminfo strings with their padding ("$<5>", "$<2*/>") taken out: the host
// writes to terminals that need no padding characters.
std::string WithoutPadding(std::string_view capability);

class TerminalWriter {
 public:
  struct Cell {
    char32_t ch = U' ';  // one that takes one column
    std::uint8_t attribute = 0x07;
  };
  struct Position {
    int row = 0;
    int column = 0;
  };

  explicit TerminalWriter(TerminalStrings strings);

  // The terminal's contents, rendition and cursor are unknown (at the start,
  // after a resize, or after curses wrote to it); it has lines x columns
  // cells. The next Frame clears it and draws every cell.
  void Forget(int lines, int columns);

  // Appends what makes the terminal show the PC's screen (80 x 25 cells, row
  // after row, at the top left) and, given a cursor, puts the cursor there.
  // Rows that moved up or down together are scrolled on the terminal when
  // that, with the cells it leaves to draw, costs fewer bytes than drawing
  // the cells.
  void Frame(std::span<const Cell> cells, std::optional<Position> cursor, std::string& out);

  // Appends what leaves the terminal as curses last left it, before curses
  // writes again: no attributes, the colours of 07h, the cursor at the top
  // left.
  void HandBack(std::string& out);

 private:
  struct Shown {
    char32_t ch = 0;
    Rendition rendition;
    bool known = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  // What the terminal shows, as far as the writer knows.
  struct State {
    std::array<Shown, pc::kScreenColumns * pc::kScreenRows> shown{};
    bool screen_known = false;
    bool rendition_known = false;
    Rendition rendition;
    int row = -1;  // the cursor, -1 when unknown
    int column = -1;
  };
  // Rows top..bottom move by shift (> 0: down), blank rows come in.
  struct Scroll {
    int top = 0;
    int bottom = 0;
    int shift = 0;
  };

  void DrawCells(std::span<const Cell> cells, std::optional<Position> cursor, std::string& out);
  std::optional<Scroll> FindScroll(std::span<const Cell> cells) const;
  void ScrollRows(const Scroll& scroll, std::string& out);
  void ClearScreen(std::string& out);
  void BlankOutside(int row, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void SetRendition(const Rendition& wanted, std::string& out);
  void Put(char32_t ch, std::string& out);
  Shown Wanted(const Cell& cell) const { return {cell.ch, renditions_[cell.attribute], true}; }
  // What a cleared or scrolled-in cell shows: a 07h blank where the terminal
  // fills with the background colour set (or shows no colours), else unknown.
  Shown Revealed() const;

  TerminalStrings strings_;
  std::array<Rendition, 256> renditions_{};
  Rendition blank_;  // 07h, what curses clears with
  bool can_scroll_ = false;
  State s_;
  State saved_;           // s_ before a scroll is tried
  std::string scrolled_;  // the frame with the scroll, to compare
  int lines_ = pc::kScreenRows;
  int columns_ = pc::kScreenColumns;
};

}  // namespace host
