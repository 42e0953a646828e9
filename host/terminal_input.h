// SPDX-License-Identifier: GPL-2.0-or-later
// Reading keys from curses: ncurses key codes become TermKeys, characters
// stay characters; the key decoder (key_decoder.h) does the rest.
#pragma once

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

// Reads one unit without waiting (the window is in nodelay mode; ncurses
// itself still waits its escape delay after an ESC).
CursesRead ReadCursesInput();

// Teaches ncurses the sequences that terminfo entries often lack: Home and
// End in their tmux, rxvt and xterm forms and the Linux console's F1..F5.
// A sequence the entry already names keeps its meaning.
void DefineMissingKeys();

// A terminal whose F13 is ESC [25~ (the Linux console, rxvt) sends
// Shift-F1..F10 as F11..F20.
FunctionKeyLayout DetectFunctionKeyLayout();

}  // namespace host
