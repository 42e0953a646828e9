// SPDX-License-Identifier: GPL-2.0-or-later
// A window's display connection can be lost (the X server ended with the
// session, or was killed). Xlib then calls its I/O error handler, whose
// default prints a line and exits the process at once: no normal stop, no
// rescue of an unsaved song. This installs a handler that stops the program
// instead and parks the thread that hit the loss (the handler must not
// return, and Xlib is unusable from then on), so the foreground's normal
// stop runs as when a terminal goes away. It also lets pass the one
// protocol error that is no loss: SDL's wake-up event reaching a window that
// was just destroyed.
#pragma once

namespace host {

// For SDL's X11 driver, after SDL's video is up: on_lost is called on the
// thread that found the connection lost, which then never returns from it.
// Other drivers: nothing.
void WatchForDisplayLoss(void (*on_lost)());
// Puts Xlib's previous handler back (the display is still there).
void StopWatchingForDisplayLoss();

}  // namespace host
