// SPDX-License-Identifier: GPL-2.0-or-later
// The machine clock when an audio device plays: the device is the master.
//
// The callback publishes where the block of sound it hands to the device
// starts (in chip samples), and when. The machine's present runs a fixed latency ahead
// of that count, so a write stamped "now" is queued before the callback
// computes its sample, and leaves the program that latency after it was made.
// Between callbacks the present follows the steady clock, its rate steered
// gently (a delay-locked loop with a 1 s time constant) so that
// present - played stays at the latency; a present that falls behind jumps
// ahead at once, since that is the side where writes would come too late: ticks and audio never
// drift apart, however the device's crystal differs from the host's. The present never goes back
// and never runs further than a cap ahead of the device, so a device that stalls stalls the machine
// with it.
//
// The present's margin is for the tick: it wakes a little late and stamps
// its writes at its nominal time. A write from the foreground (a key played)
// is stamped when it is made and needs no margin: it may take the first
// sample the callback has not computed yet (SoonestSamples), which is heard
// with the next block.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/port_bus.h"

namespace host {

// Steady time in nanoseconds; replaceable for tests.
using NanosFn = std::int64_t (*)();
std::int64_t SteadyNanos();

class AudioClock : public pc::MachineClock {
 public:
  // latency: chip samples between the present and the sound handed out.
  AudioClock(double latency_samples, NanosFn now = &SteadyNanos);

  // From the audio callback: the start of the block handed to the device at
  // time at_ns, in chip samples. Lock-free.
  void Publish(std::int64_t played_samples, std::int64_t at_ns);

  // From the audio callback: the chip may be computed up to `samples`
  // (exclusive) before a write queued now is seen; at the callback's start
  // a bound of what it will compute, at its end what it did. Lock-free.
  void SetComputedUntil(std::int64_t samples) { computed_until_.store(samples); }

  double NowSamples() const override;
  // The first chip sample the callback has not taken yet (plus a rounding
  // margin), so a key's writes leave with the next block rather than a
  // whole latency after the present; never after the present.
  double SoonestSamples() const override;
  double LatencySamples() const { return latency_; }
  // How far the present may run ahead of played + latency.
  static constexpr double kLeadCapSamples = 1024;
  // A present further behind the target than this jumps to it; one further
  // ahead than kResyncSamples starts again from it; in between the loop
  // steers.
  static constexpr double kJumpAheadSamples = 64;
  static constexpr double kResyncSamples = 2400;

 private:
  struct Published {
    std::int64_t played;
    std::int64_t at_ns;
  };
  bool ReadPublished(Published& out) const;
  void Steer(const Published& p) const;

  const double latency_;
  const NanosFn now_;

  // Written by the callback only (a sequence lock of atomics).
  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::int64_t> pub_played_{0};
  std::atomic<std::int64_t> pub_at_ns_{0};
  std::atomic<std::int64_t> computed_until_{0};

  // The readers' loop state.
  mutable std::mutex mutex_;
  mutable std::uint32_t seen_seq_ = 0;
  mutable bool synced_ = false;
  mutable double base_samples_;
  mutable std::int64_t base_ns_;
  mutable double rate_;  // chip samples per nanosecond
  mutable double cap_;   // the present may not pass this
  mutable double last_ = 0;
};

}  // namespace host
