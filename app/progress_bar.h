// SPDX-License-Identifier: GPL-2.0-or-later
// A progress bar on standard error for renders that take a while: drawn
// only when standard error is a terminal, and only from a second after the
// start, so that short renders and scripts see nothing of it.
#pragma once

#include <chrono>
#include <string>

namespace app {

class ProgressBar {
 public:
  explicit ProgressBar(bool on_a_terminal);
  // Clears the bar's line, when it was drawn.
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // done: 0..1. Redraws at most ten times a second.
  void Update(double done);

  // The bar's text for `done`: "[#####...............]  25%".
  static std::string Text(double done);

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_draw_{};
};

}  // namespace app
