// SPDX-License-Identifier: GPL-2.0-or-later
// What TerminalWriter needs from the terminal, read from its terminfo entry
// once curses has set the terminal up.
#pragma once

#include <optional>

#include "host/terminal_output.h"

namespace host {

// Nothing when the terminal lacks something the writer relies on, and
// curses then draws as it always did: cursor addressing, a clear, a way to
// reset the attributes, colours set by ANSI number (in the colour modes),
// safe moves with attributes on (msgr), no magic-cookie or tilde glitches, a
// last column that does not scroll (no am, or xenl), and a UTF-8 locale.
std::optional<TerminalStrings> ReadTerminalStrings(ColourMode mode);

}  // namespace host
