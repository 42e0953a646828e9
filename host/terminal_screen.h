// Drawing the PC's text screen with curses: the cells that changed since the
// last frame, in Unicode characters and the colours of their attributes, and
// the hardware cursor.
#pragma once

#include <array>
#include <cstdint>

#include "host/terminal_colours.h"
#include "host/terminal_glyphs.h"
#include "platform/screen.h"

namespace host {

class ScreenPainter {
 public:
  explicit ScreenPainter(ColourMode mode) : mode_(mode) {}

  // Sets up the colour pairs of the mode; once, after start_color().
  void SetUpColours() const;

  // Makes the terminal show the snapshot, with chars giving the character of
  // each code. Sends only what changed since the last call (everything after
  // Invalidate), so an unchanged screen costs no output; on a terminal
  // smaller than 80 x 25 it shows how large it must be instead. Returns true
  // when it sent anything.
  bool Paint(const pc::ScreenSnapshot& snapshot, const CharacterMap& chars);

  // The terminal's contents are unknown (after a resize): redraw it all.
  void Invalidate() { valid_ = false; }

 private:
  struct Cell {
    char32_t ch = 0;
    std::uint8_t attribute = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  bool PaintTooSmall();
  void DrawCell(int column, int row, Cell cell) const;

  ColourMode mode_;
  bool valid_ = false;
  std::array<Cell, pc::kScreenColumns * pc::kScreenRows> drawn_{};
  CharacterMap given_chars_{};  // the last map Paint was given
  CharacterMap shown_chars_{};  // the same, each character one the terminal can show
  pc::CursorState drawn_cursor_{};
  int cursor_visibility_ = -1;  // what curs_set was last given
  int too_small_lines_ = 0;     // the size the message was drawn for
  int too_small_columns_ = 0;
};

}  // namespace host
