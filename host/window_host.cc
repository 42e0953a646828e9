// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window_host.h"

#include <SDL_hints.h>

#include <memory>
#include <mutex>
#include <thread>

#include "host/console_font.h"
#include "host/host_stop.h"
#include "host/stop_guard.h"
#include "platform/machine_lock.h"

namespace host {
namespace {

struct Session {
  bool running = false;
  unsigned generation = 0;
  std::unique_ptr<WindowLink> link;
  std::thread thread;
};

std::mutex session_mutex;
Session session;

void StopSession(Session& s) {
  if (!s.running) return;
  s.link->Quit();
  WindowLink::State end;
  {
    // A restore action may run with the machine held; the host thread may be
    // waiting for it to copy the screen.
    pc::MachineUnlock let_the_host_finish;
    end = s.link->WaitWhile(WindowLink::State::kRunning);
  }
  if (end == WindowLink::State::kDisplayLost) {
    // Its thread is parked inside Xlib for good, and keeps the link.
    s.thread.detach();
    static_cast<void>(s.link.release());
  } else {
    s.thread.join();
    s.link.reset();
  }
  guard::Uninstall();
  s.running = false;
}

}  // namespace

std::optional<std::string> StartWindow(const WindowOptions& options) {
  std::lock_guard lock(session_mutex);
  Session& s = session;
  if (s.running) return "the window is already open";
  pc::Font font;
  if (auto why = LoadBaseFont(font)) return why;
  {
    pc::MachineLockIfNeeded machine;
    pc::SetRomFont(font);
  }
  // The stop signals are the guard's, as with the terminal; an idle editor
  // does not keep the screen saver away.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's own pixels (X11's shared memory image), to which only the
  // changed cells are sent; an OpenGL texture behind them would present
  // the whole window each time, and SDL makes the window anew to get one.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  guard::Install(guard::kNoTerminal);
  ForgetHostStop();
  s.link = std::make_unique<WindowLink>();
  s.thread = std::thread(RunWindowLoop, options, std::ref(*s.link));
  if (s.link->WaitWhile(WindowLink::State::kStarting) != WindowLink::State::kRunning) {
    s.thread.join();
    const std::string why = s.link->Error();
    s.link.reset();
    guard::Uninstall();
    return "cannot open a window: " + why;
  }
  s.running = true;
  AddStopToRestoreActions(session_mutex, s.generation, [] { StopSession(session); });
  return std::nullopt;
}

void StopWindow() {
  std::lock_guard lock(session_mutex);
  StopSession(session);
}

}  // namespace host
