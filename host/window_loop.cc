// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "host/display_loss.h"
#include "host/frame_schedule.h"
#include "host/host_stop.h"
#include "host/screen_copy.h"
#include "host/stop_guard.h"
#include "host/text_mode_painter.h"
#include "host/window_keys.h"
#include "host/window_layout.h"
#include "platform/keyboard.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

WindowLink* lost_link = nullptr;

void OnDisplayLost() {
  StopProgramFromHost();
  if (lost_link != nullptr) lost_link->Set(WindowLink::State::kDisplayLost);
}

class WindowLoop {
 public:
  WindowLoop(SDL_Window* window, WindowLink& link, bool key_releases)
      : window_(window), link_(link), key_releases_(key_releases) {}
  void Run();

 private:
  void Handle(const SDL_Event& event);
  void Layout();
  void Frame(Clock::time_point now);
  void Present(std::span<const PixelRect> rects);
  Clock::time_point NextWake() const;
  void StopOnce();

  SDL_Window* window_;
  WindowLink& link_;
  const bool key_releases_;  // typed into the key queue with the keys
  WindowKeyboard keyboard_;
  std::vector<WindowKeyEvent> keys_;
  ScreenCopy screen_;
  FrameSchedule frames_{Clock::now()};
  const Clock::time_point start_ = Clock::now();
  std::optional<TextModePainter> painter_;
  SDL_Surface* frame_ = nullptr;  // the painter's pixels, for blits
  FrameLayout layout_;
  bool whole_window_ = true;  // the window's contents are unknown: all of it again
  BlinkPhase drawn_phase_;
  bool stopped_ = false;
};

void WindowLoop::Run() {
  Layout();
  while (!link_.QuitAsked()) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(NextWake() - Clock::now());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<long long>(0, wait.count())))) {
      do {
        Handle(event);
      } while (SDL_PollEvent(&event));
    }
    if (guard::StopSignal() != 0) StopOnce();
    const Clock::time_point now = Clock::now();
    if (!keys_.empty()) {
      for (const WindowKeyEvent& e : keys_) {
        if (!e.release) {
          pc::PushKey(e.key, key_releases_ ? e.from : pc::KeySwitch{}, e.repeat);
        } else if (key_releases_) {
          pc::PushKeyUp(e.from);
        }
      }
      keys_.clear();
      frames_.KeyArrived(now);
    }
    if (now >= NextWake()) {
      Frame(now);
      frames_.FrameDone(Clock::now());
    }
  }
  if (frame_ != nullptr) SDL_FreeSurface(frame_);
}

Clock::time_point WindowLoop::NextWake() const {
  Clock::time_point next = frames_.NextFrame();
  if (TextModePainter::Blinks(screen_.Now()))
    next = std::min(next, start_ + NextBlinkChange(Clock::now() - start_));
  return next;
}

void WindowLoop::StopOnce() {
  if (stopped_) return;
  stopped_ = true;
  StopProgramFromHost();
}

void WindowLoop::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (IsFullScreenKey(event.key.keysym.sym, event.key.keysym.mod)) {
        if (!event.key.repeat) {
          const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return;
      }
      keyboard_.KeyDown(event.key, keys_);
      return;
    case SDL_KEYUP:
      keyboard_.KeyUp(event.key, keys_);
      return;
    case SDL_TEXTINPUT:
      keyboard_.Text(event.text.text, keys_);
      return;
    case SDL_QUIT:
      StopOnce();  // the close button, or the session asking the program to end
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          StopOnce();
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Layout();
          return;
        case SDL_WINDOWEVENT_EXPOSED:
          whole_window_ = true;
          frames_.FrameNow(Clock::now());
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keyboard_.ReleaseAll(keys_);
          return;
        default:
          return;
      }
    default:
      return;
  }
}

// The window's size decides the scale; a new scale is a new picture.
void WindowLoop::Layout() {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  layout_ = LayoutInWindow(width, height);
  if (!painter_ || painter_->Scale() != layout_.scale) {
    if (frame_ != nullptr) SDL_FreeSurface(frame_);
    painter_.emplace(layout_.scale);
    frame_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(painter_->Pixels()),
                                                painter_->Width(), painter_->Height(), 32,
                                                painter_->Width() * 4, SDL_PIXELFORMAT_RGB888);
    screen_.RedrawAll();
  }
  whole_window_ = true;
  frames_.FrameNow(Clock::now());
}

void WindowLoop::Frame(Clock::time_point now) {
  const bool changed = screen_.Take();
  const BlinkPhase phase = BlinkPhaseAt(now - start_);
  if (!changed && phase == drawn_phase_ && !whole_window_) return;
  const std::span<const PixelRect> rects = painter_->Paint(screen_.Now(), phase);
  screen_.Drawn();
  drawn_phase_ = phase;
  if (changed) frames_.Changed(now);
  Present(rects);
}

void WindowLoop::Present(std::span<const PixelRect> rects) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || frame_ == nullptr) return;
  if (whole_window_) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect to{layout_.left, layout_.top, painter_->Width(), painter_->Height()};
    SDL_BlitSurface(frame_, nullptr, surface, &to);
    SDL_UpdateWindowSurface(window_);
    whole_window_ = false;
    return;
  }
  if (rects.empty()) return;
  std::vector<SDL_Rect> shown;
  shown.reserve(rects.size());
  for (const PixelRect& r : rects) {
    SDL_Rect from{r.x, r.y, r.width, r.height};
    SDL_Rect to{layout_.left + r.x, layout_.top + r.y, r.width, r.height};
    SDL_BlitSurface(frame_, &from, surface, &to);
    shown.push_back(to);  // as clipped by the blit
  }
  SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

int DefaultScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return ScaleToFit(usable.w, usable.h);
}

}  // namespace

void WindowLink::Set(State state, std::string error) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
    if (!error.empty()) error_ = std::move(error);
  }
  changed_.notify_all();
}

WindowLink::State WindowLink::WaitWhile(State state) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return state_ != state; });
  return state_;
}

std::string WindowLink::Error() {
  std::lock_guard lock(mutex_);
  return error_;
}

void RunWindowLoop(const WindowOptions& options, WindowLink& link) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    link.Set(WindowLink::State::kFailed, SDL_GetError());
    return;
  }
  const int scale = options.scale > 0 ? options.scale : DefaultScale();
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* window =
      SDL_CreateWindow("Quavermill", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kFrameWidth * scale, kFrameHeight * scale, flags);
  if (window == nullptr) {
    link.Set(WindowLink::State::kFailed, SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_SetWindowMinimumSize(window, kFrameWidth, kFrameHeight);
  SDL_StartTextInput();
  lost_link = &link;
  WatchForDisplayLoss(OnDisplayLost);
  link.Set(WindowLink::State::kRunning);
  try {
    WindowLoop loop(window, link, options.key_releases);
    loop.Run();
  } catch (const std::exception&) {
    // Without its window the program cannot be used: stop it.
    StopProgramFromHost();
    while (!link.QuitAsked())
      SDL_Delay(10);
  }
  SDL_StopTextInput();
  SDL_DestroyWindow(window);
  StopWatchingForDisplayLoss();
  lost_link = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  link.Set(WindowLink::State::kEnded);
}

}  // namespace host
