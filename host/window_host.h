// SPDX-License-Identifier: GPL-2.0-or-later
// The window host: shows the emulated PC's text screen in a window of its
// own, as a VGA card draws it (text_mode_painter.h), through SDL2, and types
// the window's keys into the PC's keyboard, with their releases
// (window_keys.h). The terminal host's counterpart (terminal_host.h): start
// it after the PC is powered on and before the program runs, stop it after
// the program has ended.
#pragma once

#include <optional>
#include <string>

#include "host/window_loop.h"

namespace host {

// Loads the base font into the PC's ROM font (console_font.h), installs the
// stop path (stop_guard.h, with no terminal), opens the window and starts
// the host thread. Returns a message for the user when it cannot: no font
// (naming the package that has it), no display.
std::optional<std::string> StartWindow(const WindowOptions& options = {});

// Closes the window. Does nothing when not started; also runs as one of the
// program's restore actions. Closing the window or losing its display stops
// the program as a terminal going away does (host_stop.h).
void StopWindow();

}  // namespace host
