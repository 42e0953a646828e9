// SPDX-License-Identifier: GPL-2.0-or-later
// Reading keys from curses: ncurses key codes become TermKeys, characters
// stay characters; the key decoder (key_decoder.h) does the rest.
#pragma once

#include <array>
#include <optional>

#include "host/key_decoder.h"

namespace host {

struct CursesRead {
  enum class Kind : unsigned char {
    kNothing,  // no input waiting
    kInput,
    kResize,   // ncurses noticed a new terminal size
    kIgnored,  // a key that means nothing on the PC (mouse, unknown codes)
  };
  Kind kind = Kind::kNothing;
  TermInput input;
};

// The characters of a terminal in a single-byte locale (Latin-1, KOI8-R,
// CP437 itself): the bytes 80h..FFh it sends, as Unicode (0: none). The
// host runs ncurses in a UTF-8 locale, which would take them for broken
// UTF-8; with such a table they are read as bytes and looked up here.
struct SingleByteCharset {
  std::array<char32_t, 128> high{};
};

// In the user's own locale, before the host switches to a UTF-8 one: its
// single-byte character set, or nullopt for UTF-8, ASCII (the C locale,
// whose terminals mostly send UTF-8 anyway) and multibyte locales.
std::optional<SingleByteCharset> CharsetOfLocale();

// Reads one unit without waiting (the window is in nodelay mode; ncurses
// itself still waits its escape delay after an ESC). A byte that is no
// character (broken UTF-8, a code the single-byte set lacks) is read and
// dropped: kNothing, as when nothing waits.
CursesRead ReadCursesInput(const SingleByteCharset* charset);

// Teaches ncurses the sequences that terminfo entries often lack: Home and
// End in their tmux, rxvt and xterm forms and the Linux console's F1..F5.
// A sequence the entry already names keeps its meaning.
void DefineMissingKeys();

// A terminal whose F13 is ESC [25~ (the Linux console, rxvt) sends
// Shift-F1..F10 as F11..F20.
FunctionKeyLayout DetectFunctionKeyLayout();

}  // namespace host
