// SPDX-License-Identifier: GPL-2.0-or-later
// An hour of a busy song through the real-time path (the queue, the chip time
// line, the resampler, the device clock) with a simulated audio device whose
// crystal runs 200 ppm fast for half an hour, then 200 ppm slow. The timer
// runs every tick that is due, looking at the machine clock each millisecond
// as the timer thread does. The ticks keep the fixed latency ahead of the
// sound handed to the device, no write comes late or is dropped, no tick is
// skipped, the resampler turns exactly the chip's samples into the device's,
// and nothing is allocated once running.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/player.h"
#include "host/audio_clock.h"
#include "host/audio_device.h"
#include "host/audio_queue.h"
#include "host/audio_renderer.h"
#include "platform/chip_ports.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "render/program_machine.h"
#include "tests/soak/allocation_counter.h"
#include "tests/support/busy_song.h"

namespace {

std::int64_t simulated_ns = 0;
std::int64_t SimulatedNanos() {
  return simulated_ns;
}

class CountChipSamples : public host::ChipSampleTap {
 public:
  void ChipSamples(const std::int16_t*, std::size_t n) override { count += n; }
  std::uint64_t count = 0;
};

struct Phase {
  double ppm;  // the device's crystal against the host's
  double seconds;
};
constexpr Phase kPhases[] = {{+200, 1800}, {-200, 1800}};
constexpr int kRate = 48000;
constexpr int kFrames = 512;
constexpr std::int64_t kTimerStepNs = 1'000'000;
// After the start and after the crystal changes, the clock's loop settles.
constexpr double kSettleSeconds = 3;

TEST(RealTimeSoak, AnHourOnADriftingDeviceKeepsTicksAndSoundTogether) {
  pc::PowerOn();
  pc::ManualClock start;
  pc::SetMachineClock(&start);
  host::ChipWriteQueue queue;
  host::QueueChipSink sink(queue);
  pc::SetChipSink(&sink);
  render::PrepareProgramMachine();
  qm_test::FillBusySong(64, 4);
  StartPlayback(0, 0);

  simulated_ns = 1'000'000'000;
  const double latency = host::LatencyForCallback(kFrames, kRate);
  host::AudioClock clock(latency, &SimulatedNanos);
  host::AudioRenderer renderer(queue, clock, kRate);
  ASSERT_TRUE(renderer.Ok()) << renderer.Error();
  CountChipSamples tap;
  renderer.SetTap(&tap);
  pc::SetMachineClock(&clock);

  const double chip_per_frame = pc::kChipSampleRateHz / kRate;
  const double block = kFrames * chip_per_frame;
  const double period = pc::TickPeriodSamples();
  std::vector<float> device(kFrames);
  std::uint64_t frames_out = 0;
  std::uint64_t ticks = 0;
  std::uint64_t skipped_ticks = 0;
  double first_skip_s = 0;
  // How far the last tick run (its nominal time) stood ahead of the sound
  // handed to the device, least and most.
  double tick_lead_min = 1e9;
  double tick_lead_max = -1e9;
  double worst_lead_error = 0;  // the present against the sound + latency
  double worst_resampled = 0;   // chip samples computed against the frames out
  std::uint64_t allocations_at_start = 0;
  std::uint64_t resident_at_start = 0;

  auto run_due_ticks = [&] {
    const double now = pc::MachineNow();
    // The timer thread runs a tick late by more than a period once, and skips the rest.
    if (ticks > 0 && now - pc::NextTickTime() > period) {
      if (skipped_ticks++ == 0) first_skip_s = double(simulated_ns) * 1e-9;
    }
    while (pc::NextTickTime() <= pc::MachineNow()) {
      pc::RunOneTick();
      ++ticks;
    }
  };

  // The song's schedule began at machine time 0, before the device's clock
  // took over one latency ahead: the first catch-up is that start (the timer
  // thread starts its schedule at the present instead), not a skip.
  run_due_ticks();
  const auto started = std::chrono::steady_clock::now();
  double device_ns = static_cast<double>(simulated_ns);
  std::int64_t callback = 0;
  for (const Phase& phase : kPhases) {
    const double interval_ns = kFrames * 1e9 / kRate / (1 + phase.ppm * 1e-6);
    const auto callbacks = static_cast<std::int64_t>(phase.seconds * 1e9 / interval_ns);
    for (std::int64_t i = 0; i < callbacks; ++i, ++callback) {
      device_ns += interval_ns;
      // Callbacks come up to half a millisecond early or late.
      const std::int64_t at =
          static_cast<std::int64_t>(device_ns) + (callback * 7919 % 101 - 50) * 10'000;
      while (simulated_ns < at) {
        simulated_ns = std::min(simulated_ns + kTimerStepNs, at);
        run_due_ticks();
      }
      run_due_ticks();

      const double played = double(frames_out) * chip_per_frame;
      const double lead_error = clock.NowSamples() - (played + latency);
      const double tick_lead = pc::NextTickTime() - period - played;
      renderer.Render(device.data(), device.size(), simulated_ns);
      frames_out += kFrames;
      const double resampled = double(tap.count) - double(frames_out) * chip_per_frame;

      const double t = double(i) * interval_ns * 1e-9;
      if (callback == 0) {
        allocations_at_start = qm_soak::Allocations();
        resident_at_start = qm_soak::ResidentBytes();
      }
      if (t > kSettleSeconds) {
        worst_lead_error = std::max(worst_lead_error, std::abs(lead_error));
        tick_lead_min = std::min(tick_lead_min, tick_lead);
        tick_lead_max = std::max(tick_lead_max, tick_lead);
      }
      worst_resampled = std::max(worst_resampled, std::abs(resampled));
    }
  }
  pc::SetMachineClock(nullptr);
  pc::SetChipSink(nullptr);
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::uint64_t allocations = qm_soak::Allocations() - allocations_at_start;
  const auto grown = static_cast<std::int64_t>(qm_soak::ResidentBytes()) -
                     static_cast<std::int64_t>(resident_at_start);

  EXPECT_EQ(renderer.Timeline().LateWrites(), 0u);
  EXPECT_EQ(queue.Dropped(), 0u);
  EXPECT_EQ(skipped_ticks, 0u) << "first at " << first_skip_s << " s";
  EXPECT_EQ(Playing, 1) << "the song stopped";
  // The present within one callback and one chunk of the fixed latency ahead
  // of the sound, through both crystals and the switch; every tick due by
  // then has run, none ahead of it.
  const double slack = block + host::AudioRenderer::kChunkSamples;
  EXPECT_LT(worst_lead_error, slack);
  EXPECT_GE(tick_lead_min, latency - period - slack);
  EXPECT_LE(tick_lead_max, latency + slack);
  // The resampler holds no more than its appetite and a chunk: every chip
  // sample went out once, none was dropped or made twice.
  EXPECT_LT(worst_resampled, 0.0016 * pc::kChipSampleRateHz + host::AudioRenderer::kChunkSamples);
  EXPECT_EQ(allocations, 0u);
  EXPECT_LE(grown, 64 * 1024) << "resident memory grew by " << grown << " bytes";
  // Over the hour the machine kept the device's time, not the host's.
  const double device_samples = double(frames_out) * chip_per_frame;
  EXPECT_NEAR(double(ticks) * period, device_samples + latency, block + period);

  RecordProperty("ticks", std::to_string(ticks));
  RecordProperty("tick_lead_min_samples", std::to_string(tick_lead_min));
  RecordProperty("tick_lead_max_samples", std::to_string(tick_lead_max));
  RecordProperty("worst_lead_error_samples", std::to_string(worst_lead_error));
  RecordProperty("wall_seconds", std::to_string(wall_s));
  std::printf(
      "%llu ticks, %llu device frames; latency %.1f chip samples; ticks ran %.1f..%.1f "
      "ahead of the sound; present off by %.1f at most, resampler by %.1f; %llu "
      "allocations, %lld bytes of resident growth; %.1f s\n",
      static_cast<unsigned long long>(ticks), static_cast<unsigned long long>(frames_out), latency,
      tick_lead_min, tick_lead_max, worst_lead_error, worst_resampled,
      static_cast<unsigned long long>(allocations), static_cast<long long>(grown), wall_s);
}

}  // namespace
