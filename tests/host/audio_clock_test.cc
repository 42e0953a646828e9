// SPDX-License-Identifier: GPL-2.0-or-later
// The device clock as the machine's master: simulated devices whose crystal
// runs off the host's, whose callbacks jitter, burst or stall, for hours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "host/audio_clock.h"
#include "host/audio_device.h"
#include "host/audio_renderer.h"
#include "platform/port_bus.h"

namespace {

std::int64_t simulated_ns = 0;
std::int64_t SimulatedNanos() {
  return simulated_ns;
}

struct Device {
  std::string name;
  double ppm;      // the device's crystal against the host's
  int jitter_us;   // each callback early or late by up to this
  bool catch_up;   // every 50th callback comes one callback late, the next at once
  double stall_s;  // at 10 s the device stops for this long (0: never)
  double seconds;  // simulated run
};

void PrintTo(const Device& d, std::ostream* os) {
  *os << d.name;
}

constexpr int kRate = 48000;
constexpr int kFrames = 512;

class DeviceClock : public ::testing::TestWithParam<Device> {};

TEST_P(DeviceClock, HoldsThePresentALatencyAheadOfThePlayedSound) {
  const Device& d = GetParam();
  const double latency = host::LatencyForCallback(kFrames, kRate);
  simulated_ns = 0;
  host::AudioClock clock(latency, &SimulatedNanos);

  const double interval_ns = kFrames * 1e9 / kRate / (1 + d.ppm * 1e-6);
  const double chip_per_frame = pc::kChipSampleRateHz / kRate;
  const double per_callback = kFrames * chip_per_frame;
  std::uint64_t frames = 0;
  double played_total = 0;
  double ideal_ns = 0;
  double last_now = -1;
  int late = 0;
  double worst_lead_error = 0;
  const auto callbacks = static_cast<std::int64_t>(d.seconds * 1e9 / interval_ns);
  for (std::int64_t i = 0; i < callbacks; ++i) {
    ideal_ns += interval_ns;
    if (d.stall_s > 0 && ideal_ns > 10e9 && ideal_ns < 10e9 + interval_ns)
      ideal_ns += d.stall_s * 1e9;  // the device stops; its frames are not made up
    const auto jitter = static_cast<std::int64_t>((i * 7919 % 201 - 100) * d.jitter_us * 10);
    std::int64_t at = static_cast<std::int64_t>(ideal_ns) + jitter;
    if (d.catch_up && i % 50 == 0) at += static_cast<std::int64_t>(interval_ns);
    if (d.catch_up && i % 50 == 1) at = simulated_ns;
    simulated_ns = std::max(simulated_ns, at);

    // The timer thread reads the present just before the callback renders:
    // every tick due by then has run, so every write for the block is queued.
    const double now = clock.NowSamples();
    ASSERT_GE(now, last_now) << "the present went back at callback " << i;
    last_now = now;
    // The callback hands out a block and computes the chip, in chunks, up to
    // 1.6 ms (the resampler's appetite) beyond its end; it tells the clock
    // where the block starts.
    const double played = double(frames) * chip_per_frame;
    frames += kFrames;
    const double chunk = host::AudioRenderer::kChunkSamples;
    const double computed =
        std::ceil((double(frames) * chip_per_frame + 0.0016 * pc::kChipSampleRateHz) / chunk) *
        chunk;
    if (now < computed) ++late;
    clock.Publish(static_cast<std::int64_t>(played), simulated_ns);
    played_total = played;

    // After the first second, and outside a stall's recovery, the present
    // keeps its distance from the sound handed out.
    const double lead_error = now - (played + latency);
    const bool settling =
        ideal_ns < 1e9 || (d.stall_s > 0 && ideal_ns > 10e9 && ideal_ns < 12e9 + d.stall_s * 1e9);
    if (!settling) worst_lead_error = std::max(worst_lead_error, std::abs(lead_error));
  }
  EXPECT_EQ(late, 0);
  // Within one callback (what a catching-up callback takes) and one chunk of
  // the latency, however long it runs.
  EXPECT_LT(worst_lead_error, per_callback + host::AudioRenderer::kChunkSamples)
      << "present - played strayed from the latency";
  RecordProperty("worst_lead_error_samples", std::to_string(worst_lead_error));
  EXPECT_LE(last_now, played_total + latency + host::AudioClock::kLeadCapSamples);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceClock,
    ::testing::Values(Device{"Exact", 0, 0, false, 0, 60}, Device{"Jittery", 0, 1000, false, 0, 60},
                      Device{"FastCrystalForThreeHours", 150, 300, false, 0, 3 * 3600},
                      Device{"SlowCrystalForThreeHours", -150, 300, false, 0, 3 * 3600},
                      Device{"LateCallbacksCatchingUp", 50, 500, true, 0, 60},
                      Device{"StallsForTwoSeconds", 0, 300, false, 2.0, 60}),
    [](const auto& test) { return test.param.name; });

}  // namespace
