// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_input.h"

#include <langinfo.h>
#include <ncursesw/curses.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string_view>

namespace host {
namespace {

using Kind = TermKey::Kind;

std::optional<TermKey> TermKeyFromCurses(int code) {
  struct Entry {
    int code;
    TermKey key;
  };
  static const Entry kKeys[] = {
      {KEY_UP, {Kind::kUp}},
      {KEY_DOWN, {Kind::kDown}},
      {KEY_LEFT, {Kind::kLeft}},
      {KEY_RIGHT, {Kind::kRight}},
      {KEY_HOME, {Kind::kHome}},
      {KEY_END, {Kind::kEnd}},
      {KEY_PPAGE, {Kind::kPgUp}},
      {KEY_NPAGE, {Kind::kPgDn}},
      {KEY_IC, {Kind::kIns}},
      {KEY_DC, {Kind::kDel}},
      {KEY_SR, {Kind::kUp, 0, kModShift}},
      {KEY_SF, {Kind::kDown, 0, kModShift}},
      {KEY_SLEFT, {Kind::kLeft, 0, kModShift}},
      {KEY_SRIGHT, {Kind::kRight, 0, kModShift}},
      {KEY_SHOME, {Kind::kHome, 0, kModShift}},
      {KEY_SEND, {Kind::kEnd, 0, kModShift}},
      {KEY_SPREVIOUS, {Kind::kPgUp, 0, kModShift}},
      {KEY_SNEXT, {Kind::kPgDn, 0, kModShift}},
      {KEY_SIC, {Kind::kIns, 0, kModShift}},
      {KEY_SDC, {Kind::kDel, 0, kModShift}},
      // The keypad's corners and centre, and the VT220's Find and Select
      // (where Home and End are on a PC).
      {KEY_A1, {Kind::kHome}},
      {KEY_A3, {Kind::kPgUp}},
      {KEY_B2, {Kind::kCenter}},
      {KEY_BEG, {Kind::kCenter}},
      {KEY_C1, {Kind::kEnd}},
      {KEY_C3, {Kind::kPgDn}},
      {KEY_FIND, {Kind::kHome}},
      {KEY_SELECT, {Kind::kEnd}},
      {KEY_BTAB, {Kind::kBackTab}},
      {KEY_BACKSPACE, {Kind::kBackspace}},
      {KEY_ENTER, {Kind::kEnter}},
  };
  for (const Entry& entry : kKeys) {
    if (entry.code == code) return entry.key;
  }
  if (code >= KEY_F(1) && code <= KEY_F(63))
    return TermKey{Kind::kFunction, static_cast<std::uint8_t>(code - KEY_F(0)), 0};
  // Keys from terminfo's extended capabilities get their codes at run time;
  // their names say what they are.
  if (const char* name = keyname(code)) return TermKeyFromCapabilityName(name);
  return std::nullopt;
}

}  // namespace

std::optional<SingleByteCharset> CharsetOfLocale() {
  const std::string_view codeset = nl_langinfo(CODESET);
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968" || MB_CUR_MAX != 1) return std::nullopt;
  SingleByteCharset charset;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const wint_t c = btowc(b);
    charset.high[static_cast<std::size_t>(b - 0x80)] = c == WEOF ? 0 : static_cast<char32_t>(c);
  }
  return charset;
}

CursesRead ReadCursesInput(const SingleByteCharset* charset) {
  wint_t ch = 0;
  int result = ERR;
  if (charset != nullptr) {
    // Bytes as they come, keys as ncurses knows them.
    const int code = wgetch(stdscr);
    if (code == ERR) return {};
    if (code >= KEY_MIN) {
      result = KEY_CODE_YES;
      ch = static_cast<wint_t>(code);
    } else if (code >= 0x80) {
      const char32_t c = charset->high[static_cast<std::size_t>(code - 0x80)];
      if (c == 0) return {};
      return {CursesRead::Kind::kInput, TermInput::Char(c)};
    } else {
      result = OK;
      ch = static_cast<wint_t>(code);
    }
  } else {
    result = wget_wch(stdscr, &ch);
  }
  if (result == ERR) return {};
  if (result == KEY_CODE_YES) {
    const int code = static_cast<int>(ch);
    if (code == KEY_RESIZE) return {CursesRead::Kind::kResize, {}};
    if (const std::optional<TermKey> key = TermKeyFromCurses(code))
      return {CursesRead::Kind::kInput, TermInput::Key(*key)};
    return {CursesRead::Kind::kIgnored, {}};
  }
  return {CursesRead::Kind::kInput, TermInput::Char(static_cast<char32_t>(ch))};
}

void DefineMissingKeys() {
  static const struct {
    const char* sequence;
    int code;
  } kSequences[] = {
      {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},  // tmux, screen, the Linux console
      {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END},  // rxvt
      {"\033[H", KEY_HOME},  {"\033[F", KEY_END},   // xterm, cursor keys in normal mode
      {"\033OH", KEY_HOME},  {"\033OF", KEY_END},   // xterm, application mode
      {"\033[[A", KEY_F(1)}, {"\033[[B", KEY_F(2)}, {"\033[[C", KEY_F(3)},  // Linux console
      {"\033[[D", KEY_F(4)}, {"\033[[E", KEY_F(5)},
  };
  for (const auto& [sequence, code] : kSequences) {
    if (key_defined(sequence) == 0) define_key(sequence, code);
  }
}

FunctionKeyLayout DetectFunctionKeyLayout() {
  const char* f13 = tigetstr("kf13");
  if (f13 != nullptr && f13 != reinterpret_cast<char*>(-1) && std::strcmp(f13, "\033[25~") == 0)
    return FunctionKeyLayout::kShiftedFromF11;
  return FunctionKeyLayout::kXterm;
}

}  // namespace host
