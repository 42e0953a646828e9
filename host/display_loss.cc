// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/display_loss.h"

#include <SDL_video.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

namespace host {
namespace {

void (*lost_callback)() = nullptr;
XIOErrorHandler previous_handler = nullptr;
bool watching = false;

int OnIoError(Display*) {
  if (lost_callback != nullptr) lost_callback();
  for (;;)
    pause();
}

}  // namespace

void WatchForDisplayLoss(void (*on_lost)()) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  lost_callback = on_lost;
  // SDL opens libX11 itself: the same shared library, so the handler set
  // here is the one its connection uses.
  previous_handler = XSetIOErrorHandler(OnIoError);
  watching = true;
}

void StopWatchingForDisplayLoss() {
  if (!watching) return;
  XSetIOErrorHandler(previous_handler);
  watching = false;
}

}  // namespace host
