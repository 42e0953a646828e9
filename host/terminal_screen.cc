// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_screen.h"

#include <ncursesw/curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal_strings.h"

namespace host {
namespace {

bool SameCursor(const pc::CursorState& a, const pc::CursorState& b) {
  return a.start_line == b.start_line && a.end_line == b.end_line && a.column == b.column &&
         a.row == b.row;
}

// A character the terminal cannot show in one cell is shown as "?".
char32_t Printable(char32_t c) {
  return wcwidth(static_cast<wchar_t>(c)) == 1 ? c : U'?';
}

std::vector<std::string> WrapWords(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    while (word.size() > width) {  // a word wider than the terminal is cut
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void SetCursorVisibility(int& current, int wanted) {
  if (current == wanted) return;
  curs_set(wanted);
  current = wanted;
}

}  // namespace

void ScreenPainter::SetUp() {
  if (mode_ != ColourMode::kMonochrome) {
    // With 64 pairs, pair 0 stands for light grey on black (terminal_colours.cc).
    if (mode_ == ColourMode::kColour8) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (const PairColours& p : PairsForMode(mode_))
      init_pair(p.pair, p.foreground, p.background);
  }
  std::optional<TerminalStrings> strings = ReadTerminalStrings(mode_);
  if (!strings) return;
  writer_.emplace(std::move(*strings));
  // Curses' first update, of its empty screen, now: stdscr is then untouched,
  // so that no wget_wch refreshes it over the host's picture, and curses knows
  // the terminal's state (no attributes, the cursor at the top left) until
  // HandBack puts it back so.
  wnoutrefresh(stdscr);
  doupdate();
}

void ScreenPainter::Invalidate() {
  valid_ = false;
  if (writer_) wnoutrefresh(stdscr);  // a resize may have touched stdscr
}

void ScreenPainter::HandBack() {
  if (!writer_ || !writer_drew_) return;
  out_.clear();
  writer_->HandBack(out_);
  Send();
  writer_drew_ = false;
  valid_ = false;
}

// All of it, waiting while a slow terminal drains; a terminal that is gone
// takes nothing.
void ScreenPainter::Send() {
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t n = write(output_fd_, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd fd{output_fd_, POLLOUT, 0};
      poll(&fd, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

void ScreenPainter::DrawCell(int column, int row, Cell cell) const {
  const CellStyle style = StyleForAttribute(cell.attribute, mode_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.dim) attributes |= A_DIM;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
  cchar_t shown;
  setcchar(&shown, text, attributes, style.pair, nullptr);
  mvwadd_wch(stdscr, row, column, &shown);  // ERR in the bottom right corner, drawn all the same
}

bool ScreenPainter::Paint(const pc::ScreenSnapshot& snapshot, const CharacterMap& chars) {
  if (LINES < pc::kScreenRows || COLS < pc::kScreenColumns) {
    HandBack();
    return PaintTooSmall();
  }
  too_small_lines_ = too_small_columns_ = 0;
  if (chars != given_chars_) {
    given_chars_ = chars;
    for (std::size_t code = 0; code < chars.size(); ++code)
      shown_chars_[code] = Printable(chars[code]);
  }
  return writer_ ? PaintOwn(snapshot) : PaintWithCurses(snapshot);
}

bool ScreenPainter::PaintOwn(const pc::ScreenSnapshot& snapshot) {
  if (!valid_) writer_->Forget(LINES, COLS);
  valid_ = true;
  for (std::size_t i = 0; i < cells_.size(); ++i)
    cells_[i] = {shown_chars_[snapshot.cells[i * 2]], snapshot.cells[i * 2 + 1]};
  const pc::CursorState& cursor = snapshot.cursor;
  const int visibility = cursor.Visible() ? 1 : 0;
  const bool visibility_changed = visibility != cursor_visibility_;
  std::optional<TerminalWriter::Position> position;
  if (visibility && cursor.column < pc::kScreenColumns && cursor.row < pc::kScreenRows)
    position = TerminalWriter::Position{cursor.row, cursor.column};
  // Hidden before the cells are drawn, shown once the cursor is in place.
  if (!visibility) SetCursorVisibility(cursor_visibility_, 0);
  out_.clear();
  writer_->Frame(cells_, position, out_);
  Send();
  writer_drew_ = true;
  if (visibility) SetCursorVisibility(cursor_visibility_, 1);
  return !out_.empty() || visibility_changed;
}

bool ScreenPainter::PaintWithCurses(const pc::ScreenSnapshot& snapshot) {
  bool changed = !valid_;
  if (!valid_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int column = 0; column < pc::kScreenColumns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row * pc::kScreenColumns + column);
      const Cell cell{shown_chars_[snapshot.cells[index * 2]], snapshot.cells[index * 2 + 1]};
      if (valid_ && cell == drawn_[index]) continue;
      DrawCell(column, row, cell);
      drawn_[index] = cell;
      changed = true;
    }
  }
  if (!SameCursor(snapshot.cursor, drawn_cursor_)) changed = true;
  valid_ = true;
  if (!changed) return false;
  drawn_cursor_ = snapshot.cursor;
  if (snapshot.cursor.Visible()) {
    wmove(stdscr, snapshot.cursor.row, snapshot.cursor.column);
    SetCursorVisibility(cursor_visibility_, 1);
  } else {
    SetCursorVisibility(cursor_visibility_, 0);
  }
  wnoutrefresh(stdscr);
  doupdate();
  return true;
}

bool ScreenPainter::PaintTooSmall() {
  if (too_small_lines_ == LINES && too_small_columns_ == COLS) return false;
  too_small_lines_ = LINES;
  too_small_columns_ = COLS;
  valid_ = false;
  werase(stdscr);
  const std::string text =
      "Quavermill needs a terminal of at least " + std::to_string(pc::kScreenColumns) + " x " +
      std::to_string(pc::kScreenRows) + " characters; this one is " + std::to_string(COLS) + " x " +
      std::to_string(LINES) + ". Please make it larger.";
  const std::vector<std::string> lines = WrapWords(text, static_cast<std::size_t>(COLS));
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i)
    mvwaddstr(stdscr, static_cast<int>(i), 0, lines[i].c_str());
  SetCursorVisibility(cursor_visibility_, 0);
  clearok(curscr, TRUE);
  wmove(stdscr, 0, 0);  // where HandBack expects curses to leave the cursor
  wnoutrefresh(stdscr);
  doupdate();
  return true;
}

}  // namespace host
