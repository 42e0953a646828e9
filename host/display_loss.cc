// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/display_loss.h"

#include <SDL_video.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstring>

namespace host {
namespace {

void (*lost_callback)() = nullptr;
XIOErrorHandler previous_handler = nullptr;
XErrorHandler previous_error_handler = nullptr;
bool watching = false;

int OnIoError(Display*) {
  if (lost_callback != nullptr) lost_callback();
  for (;;)
    pause();
}

// SDL wakes its waiting event loop by sending an event to its window; one
// sent from another thread as the window goes away reaches a window that is
// no more. Xlib's default handler would end the process for it; nothing is
// lost by that event, so it is let pass. Every other error goes on as before.
int OnError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

}  // namespace

void WatchForDisplayLoss(void (*on_lost)()) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  lost_callback = on_lost;
  // SDL opens libX11 itself: the same shared library, so the handler set
  // here is the one its connection uses.
  previous_handler = XSetIOErrorHandler(OnIoError);
  previous_error_handler = XSetErrorHandler(OnError);
  watching = true;
}

void StopWatchingForDisplayLoss() {
  if (!watching) return;
  XSetIOErrorHandler(previous_handler);
  XSetErrorHandler(previous_error_handler);
  watching = false;
}

}  // namespace host
