// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace app {
namespace {

constexpr int kWidth = 40;
constexpr auto kDelay = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);

}  // namespace

ProgressBar::ProgressBar(bool on_a_terminal) : enabled_(on_a_terminal) {}

ProgressBar::~ProgressBar() {
  if (drawn_) std::fprintf(stderr, "\r%*s\r", kWidth + 8, "");
}

std::string ProgressBar::Text(double done) {
  done = std::clamp(done, 0.0, 1.0);
  const int filled = static_cast<int>(done * kWidth);
  std::string text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kWidth - filled), '.') + "]";
  char percent[8];
  std::snprintf(percent, sizeof percent, " %3d%%", static_cast<int>(done * 100));
  return text + percent;
}

void ProgressBar::Update(double done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kDelay || now - last_draw_ < kRedraw) return;
  last_draw_ = now;
  std::fprintf(stderr, "\r%s", Text(done).c_str());
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace app
