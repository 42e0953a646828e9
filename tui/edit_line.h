// SPDX-License-Identifier: GPL-2.0-or-later
// The one-line text input: edits a length-prefixed string in place inside a
// field of fixed width until Up, Down, Esc or Enter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pstring.h"

enum class EditLineResult : std::uint8_t {
  kNone = 0,  // still editing
  kUp = 1,
  kDown = 2,
  kEscape = 3,
  kEnter = 4,
};

// The text as EditLine works on it: its length byte and its characters.
struct EditLineText {
  std::uint8_t& len;
  char* chars;
  std::size_t capacity;
};

// cursor: 1-based, length + 1 is after the last character; a larger value
// on entry is lowered to that (callers pass 255 to start at the end), and the
// final position is handed back. column, row: the field's first cell in
// window coordinates; width: the field's cells and the text's maximum
// length. The field is shown in attr while it is edited and keeps it after.
// Reads keys itself: the global hot keys do not act while a line is edited.
void EditLine(EditLineText text, std::uint8_t& cursor, std::uint8_t column, std::uint8_t row,
              std::uint8_t width, std::uint8_t attr, EditLineResult& result);

template <std::size_t N>
void EditLine(pc::PString<N>& text, std::uint8_t& cursor, std::uint8_t column, std::uint8_t row,
              std::uint8_t width, std::uint8_t attr, EditLineResult& result) {
  text.ClampLength();
  EditLine(EditLineText{text.len, text.chars.data(), N}, cursor, column, row, width, attr, result);
}
