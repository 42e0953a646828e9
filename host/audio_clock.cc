// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/audio_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace host {
namespace {

constexpr double kNominalRate = pc::kChipSampleRateHz / 1e9;  // samples per ns
// The loop removes an error over about this time: slow enough that callback
// jitter moves the tick rate by well under 1 %, fast enough to hold any
// crystal difference (100 ppm leaves a standing error of 5 samples).
constexpr double kSteerTimeNs = 1e9;
constexpr double kMaxRateChange = 0.05;

}  // namespace

std::int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

AudioClock::AudioClock(double latency_samples, NanosFn now)
    : latency_(latency_samples),
      now_(now),
      base_samples_(latency_samples),
      base_ns_(now()),
      rate_(kNominalRate),
      cap_(latency_samples + kLeadCapSamples) {}

void AudioClock::Publish(std::int64_t played_samples, std::int64_t at_ns) {
  // A sequence lock, all of sequentially consistent atomics: a reader that
  // sees any of the new values also sees the odd count, and retries.
  const std::uint32_t s = seq_.load();
  seq_.store(s + 1);
  pub_played_.store(played_samples);
  pub_at_ns_.store(at_ns);
  seq_.store(s + 2);
}

bool AudioClock::ReadPublished(Published& out) const {
  for (;;) {
    const std::uint32_t s1 = seq_.load();
    if (s1 == seen_seq_) return false;
    if ((s1 & 1) != 0) continue;  // the callback is writing
    out.played = pub_played_.load();
    out.at_ns = pub_at_ns_.load();
    if (seq_.load() == s1) {
      seen_seq_ = s1;
      return true;
    }
  }
}

void AudioClock::Steer(const Published& p) const {
  const double target = static_cast<double>(p.played) + latency_;
  const double predicted = base_samples_ + static_cast<double>(p.at_ns - base_ns_) * rate_;
  const double error = target - predicted;
  base_ns_ = p.at_ns;
  if (!synced_ || error > kJumpAheadSamples || error < -kResyncSamples) {
    // The device's first callbacks, a device that asks ahead of its time (a
    // present behind the target would let the callback compute samples
    // before their writes are queued), or one that stalled: jump. Backwards
    // the present only stands still (last_), until the device catches up.
    synced_ = true;
    base_samples_ = target;
    rate_ = kNominalRate;
  } else {
    base_samples_ = predicted;
    const double change =
        std::clamp(error / kSteerTimeNs / kNominalRate, -kMaxRateChange, kMaxRateChange);
    rate_ = kNominalRate * (1 + change);
  }
  cap_ = target + kLeadCapSamples;
}

double AudioClock::NowSamples() const {
  std::lock_guard lock(mutex_);
  Published p;
  if (ReadPublished(p)) Steer(p);
  const double now = base_samples_ + static_cast<double>(now_() - base_ns_) * rate_;
  last_ = std::max(last_, std::min(now, cap_));
  return last_;
}

double AudioClock::SoonestSamples() const {
  // A sample or so of room for the stamp's rounding to the chip's samples.
  constexpr double kRoundingSamples = 2;
  return std::min(NowSamples(), static_cast<double>(computed_until_.load()) + kRoundingSamples);
}

}  // namespace host
