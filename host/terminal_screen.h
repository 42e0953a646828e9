// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the PC's text screen: the cells that changed since the last frame,
// in Unicode characters and the colours of their attributes, and the hardware
// cursor. The host writes them itself (terminal_output.h) where the terminal
// allows, and through curses where it does not; curses draws the "too small"
// message either way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/terminal_colours.h"
#include "host/terminal_glyphs.h"
#include "host/terminal_output.h"
#include "platform/screen.h"

namespace host {

class ScreenPainter {
 public:
  ScreenPainter(ColourMode mode, int output_fd) : mode_(mode), output_fd_(output_fd) {}

  // Sets up the colour pairs of the mode and reads the terminal's strings;
  // once, after start_color().
  void SetUp();

  // Makes the terminal show the snapshot, with chars giving the character of
  // each code. Sends only what changed since the last call (everything after
  // Invalidate), so an unchanged screen costs no output; on a terminal
  // smaller than 80 x 25 it shows how large it must be instead. Returns true
  // when it sent anything.
  bool Paint(const pc::ScreenSnapshot& snapshot, const CharacterMap& chars);

  // The terminal's contents are unknown (after a resize): redraw it all.
  void Invalidate();

  // Leaves the terminal as curses believes it to be; before endwin.
  void HandBack();

 private:
  struct Cell {
    char32_t ch = 0;
    std::uint8_t attribute = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  bool PaintTooSmall();
  bool PaintWithCurses(const pc::ScreenSnapshot& snapshot);
  bool PaintOwn(const pc::ScreenSnapshot& snapshot);
  void DrawCell(int column, int row, Cell cell) const;
  void Send();

  ColourMode mode_;
  int output_fd_;
  bool valid_ = false;
  std::optional<TerminalWriter> writer_;  // none: curses draws
  bool writer_drew_ = false;              // since curses last drew
  std::array<TerminalWriter::Cell, pc::kScreenColumns * pc::kScreenRows> cells_{};
  std::string out_;
  std::array<Cell, pc::kScreenColumns * pc::kScreenRows> drawn_{};
  CharacterMap given_chars_{};  // the last map Paint was given
  CharacterMap shown_chars_{};  // the same, each character one the terminal can show
  pc::CursorState drawn_cursor_{};
  int cursor_visibility_ = -1;  // what curs_set was last given
  int too_small_lines_ = 0;     // the size the message was drawn for
  int too_small_columns_ = 0;
};

}  // namespace host
