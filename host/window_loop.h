// SPDX-License-Identifier: GPL-2.0-or-later
// The window host's thread: SDL's video, the window and its events live on
// it alone. It turns key events into PC keys and draws what changed on the
// PC's screen into the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace host {

struct WindowOptions {
  int scale = 0;  // each VGA pixel as scale x scale; 0: the largest that fits the display
  bool fullscreen = false;
  // The keys' releases, and the key that typed each character, into the
  // key queue; false: keys alone, as a terminal types them.
  bool key_releases = true;
};

// What the loop and the thread that started it tell each other.
class WindowLink {
 public:
  enum class State { kStarting, kRunning, kFailed, kEnded, kDisplayLost };

  void Set(State state, std::string error = {});
  // Waits until the state is no longer `state`; returns the new one.
  State WaitWhile(State state);
  std::string Error();

  // Asks the loop to close the window and end (seen within a frame period).
  void Quit() { quit_ = true; }
  bool QuitAsked() const { return quit_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::kStarting;
  std::string error_;
  std::atomic<bool> quit_ = false;
};

// Opens the window (kRunning, or kFailed with SDL's reason), runs until
// Quit, closes it (kEnded). When the window is closed or its display lost,
// or a stop signal arrives, it stops the program (StopProgramFromHost) and
// goes on until Quit; a lost display ends in kDisplayLost, on a thread that
// never returns.
void RunWindowLoop(const WindowOptions& options, WindowLink& link);

}  // namespace host
