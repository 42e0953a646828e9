// SPDX-License-Identifier: GPL-2.0-or-later
// When a host looks at the PC's screen: 60 times a second while it changes;
// 20 times a second once it has stood still for a second (fewer wake-ups for
// an idle program); 2 ms after a key, so that the program's answer shows at
// once. A pure clock rule, shared by both hosts.
#pragma once

#include <chrono>

namespace host {

class FrameSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFramePeriod{16};
  static constexpr std::chrono::milliseconds kIdleFramePeriod{50};
  static constexpr std::chrono::milliseconds kIdleAfter{1000};
  static constexpr std::chrono::milliseconds kFrameAfterKey{2};

  explicit FrameSchedule(Clock::time_point now) : next_(now), last_change_(now) {}

  Clock::time_point NextFrame() const { return next_; }
  bool Due(Clock::time_point now) const { return now >= next_; }
  // The screen changed (a frame drew something) or a key came.
  void Changed(Clock::time_point now) { last_change_ = now; }
  // A frame was looked at: the next is due a period later.
  void FrameDone(Clock::time_point now) {
    next_ = now + (now - last_change_ < kIdleAfter ? kFramePeriod : kIdleFramePeriod);
  }
  void KeyArrived(Clock::time_point now) {
    last_change_ = now;
    if (now + kFrameAfterKey < next_) next_ = now + kFrameAfterKey;
  }
  // Something asks for a frame now (a resize).
  void FrameNow(Clock::time_point now) { next_ = now; }

 private:
  Clock::time_point next_;
  Clock::time_point last_change_;
};

}  // namespace host
