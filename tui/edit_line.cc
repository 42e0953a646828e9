// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/edit_line.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/pc_keys.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

void DeleteAt(EditLineText& text, std::uint8_t cursor) {
  if (cursor < 1 || cursor > text.len) return;
  std::memmove(text.chars + cursor - 1, text.chars + cursor,
               static_cast<std::size_t>(text.len - cursor));
  --text.len;
}

// Inserts at the cursor, then cuts the text to limit characters: a character
// typed after the last one of a full field is lost.
void InsertAt(EditLineText& text, std::uint8_t& cursor, char c, std::size_t limit) {
  const std::size_t at = cursor - 1u;
  const std::size_t kept = std::min<std::size_t>(text.len, text.capacity - 1);
  if (at < text.capacity) {
    std::memmove(text.chars + at + 1, text.chars + at, kept - std::min(kept, at));
    text.chars[at] = c;
  }
  const std::size_t longer = std::min<std::size_t>(text.len + 1u, limit);
  text.len = static_cast<std::uint8_t>(longer);
  if (cursor <= text.len) ++cursor;
}

void ActOnExtendedKey(EditLineText& text, std::uint8_t& cursor, std::uint8_t scan,
                      EditLineResult& result) {
  switch (scan) {
    case pc::scan::kLeft:
      if (cursor > 1) --cursor;
      break;
    case pc::scan::kRight:
      if (cursor <= text.len) ++cursor;
      break;
    case pc::scan::kHome:
      cursor = 1;
      break;
    case pc::scan::kEnd:
      cursor = static_cast<std::uint8_t>(text.len + 1);
      break;
    case pc::scan::kDel:
      DeleteAt(text, cursor);
      break;
    case pc::scan::kUp:
      result = EditLineResult::kUp;
      break;
    case pc::scan::kDown:
      result = EditLineResult::kDown;
      break;
    default:
      break;  // function keys, Alt combinations, PgUp, PgDn: nothing
  }
}

}  // namespace

void EditLine(EditLineText text, std::uint8_t& cursor, std::uint8_t column, std::uint8_t row,
              std::uint8_t width, std::uint8_t attr, EditLineResult& result) {
  const std::size_t limit = std::min<std::size_t>(width, text.capacity);
  ShowCursor();
  const std::uint8_t saved_attr = TextAttr;
  TextAttr = attr;
  PaintAttr(column, row, width, attr);
  if (cursor > text.len + 1) cursor = static_cast<std::uint8_t>(text.len + 1);
  if (cursor < 1) cursor = 1;  // 1-based: a 0 from a caller means the start
  result = EditLineResult::kNone;
  while (result == EditLineResult::kNone) {
    GotoXY(column, row);
    Write(std::string_view(text.chars, text.len));
    // Erases the character a deletion leaves behind.
    if (text.len < width) Write(" ");
    GotoXY(column + cursor - 1, row);
    const std::uint8_t key = ReadKey();
    switch (key) {
      case 0:
        ActOnExtendedKey(text, cursor, ReadKey(), result);
        break;
      case 8:  // Backspace
        if (cursor > 1) --cursor;
        DeleteAt(text, cursor);
        break;
      case 27:
        result = EditLineResult::kEscape;
        break;
      case 13:
        result = EditLineResult::kEnter;
        break;
      default:
        if (key >= 32) InsertAt(text, cursor, static_cast<char>(key), limit);
        break;  // other control codes: nothing
    }
  }
  HideCursor();
  TextAttr = saved_attr;
}
