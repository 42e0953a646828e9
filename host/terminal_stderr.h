// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps what the process writes to stderr off the screen while curses owns
// the terminal: fd 2 goes to an unlinked temporary file, and what it caught
// is copied to the real stderr once the terminal is given back.
#pragma once

namespace host {

class StderrCapture {
 public:
  // Captures only when stderr is the terminal on terminal_fd (a redirected
  // stderr keeps its file). False when nothing is captured.
  bool Start(int terminal_fd);
  // Puts fd 2 back and copies the captured text to it. Does nothing when not
  // capturing. Async-signal-safe, so that a crash handler can call it.
  void Stop();
  bool Active() const { return saved_stderr_ >= 0; }

 private:
  int saved_stderr_ = -1;  // the real stderr, duplicated
  int file_ = -1;          // the temporary file
};

}  // namespace host
