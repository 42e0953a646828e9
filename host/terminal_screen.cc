#include "host/terminal_screen.h"

#include <ncursesw/curses.h>

#include <cwchar>
#include <string>
#include <vector>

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

void ScreenPainter::SetUpColours() const {
  if (mode_ == ColourMode::kMonochrome) return;
  // With 64 pairs, pair 0 stands for light grey on black (terminal_colours.cc).
  if (mode_ == ColourMode::kColour8) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (const PairColours& p : PairsForMode(mode_))
    init_pair(p.pair, p.foreground, p.background);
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
  if (LINES < pc::kScreenRows || COLS < pc::kScreenColumns) return PaintTooSmall();
  too_small_lines_ = too_small_columns_ = 0;
  bool changed = !valid_;
  if (!valid_) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  if (chars != given_chars_) {
    given_chars_ = chars;
    for (std::size_t code = 0; code < chars.size(); ++code)
      shown_chars_[code] = Printable(chars[code]);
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
  wnoutrefresh(stdscr);
  doupdate();
  return true;
}

}  // namespace host
