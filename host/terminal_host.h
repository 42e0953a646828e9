// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal host: shows the emulated PC's screen in a terminal and types
// the terminal's keys into the PC's keyboard, through ncursesw. This module
// is the only code that touches the terminal (host/README.md).
//
// Start it after the PC is powered on and before the program runs; stop it
// after the program has ended. Between the two it owns the terminal: raw
// mode, the alternate screen, and stderr (what is written there is kept and
// shown after the stop).
#pragma once

#include <optional>
#include <string>

namespace host {

struct TerminalOptions {
  int input_fd = 0;  // the terminal's input and output; both must be a terminal
  int output_fd = 1;
  // Asks a terminal that speaks the kitty keyboard protocol to report key
  // releases (and asks only where it answers the query).
  bool key_releases = true;
};

// Takes over the terminal and starts the host thread. Returns a message for
// the user when it cannot: no terminal, or a terminal type terminfo does
// not know. The environment's QUAVERMILL_GLYPHS=plain asks for ASCII
// look-alikes of the program's own glyphs, as the Linux console gets.
std::optional<std::string> StartTerminal(const TerminalOptions& options = {});

// Gives the terminal back as it was found, then copies what was written to
// stderr meanwhile to the real stderr. Does nothing when not started; also
// runs as one of the program's restore actions.
void StopTerminal();

// Whether the terminal host stopped the program from outside (a stop signal,
// the terminal went away), and the exit by that signal: host_stop.h.

}  // namespace host
