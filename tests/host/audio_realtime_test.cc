// SPDX-License-Identifier: GPL-2.0-or-later
// The real-time path (queue, chip time line, resampler, device clock) driven
// by a simulated clock gives the offline renderer's samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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
#include "render/offline_renderer.h"
#include "render/program_machine.h"
#include "tests/support/busy_song.h"

namespace {

void StartBusySong() {
  render::PrepareProgramMachine();
  qm_test::FillBusySong(2, 2);
  StartPlayback(0, 0);
}

std::int64_t simulated_ns = 0;
std::int64_t SimulatedNanos() {
  return simulated_ns;
}

constexpr int kDeviceRate = 48000;
constexpr int kFrames = 512;

// A device's clock and callback on the simulated time, from 1 s on.
struct SimulatedDevice {
  explicit SimulatedDevice(host::ChipWriteQueue& queue)
      : clock((simulated_ns = 1'000'000'000, host::LatencyForCallback(kFrames, kDeviceRate)),
              &SimulatedNanos),
        renderer(queue, clock, kDeviceRate) {}
  host::AudioClock clock;
  host::AudioRenderer renderer;
};

class CollectChipSamples : public host::ChipSampleTap {
 public:
  void ChipSamples(const std::int16_t* s, std::size_t n) override {
    samples.insert(samples.end(), s, s + n);
  }
  std::vector<std::int16_t> samples;
};

TEST(AudioRealTime, SimulatedClockGivesTheOfflineRenderersSamples) {
  constexpr int kTicks = 300;  // 4.4 s, past the song's first pattern
  std::vector<std::int16_t> offline;
  {
    pc::PowerOn();
    render::OfflineRenderer renderer;
    StartBusySong();
    offline = renderer.RenderTicks(kTicks);
  }

  pc::PowerOn();
  pc::ManualClock start;  // the song is started at machine time 0, as offline
  pc::SetMachineClock(&start);
  host::ChipWriteQueue queue;
  host::QueueChipSink sink(queue);
  pc::SetChipSink(&sink);
  StartBusySong();

  SimulatedDevice sim(queue);
  host::AudioClock& clock = sim.clock;
  host::AudioRenderer& renderer = sim.renderer;
  ASSERT_TRUE(renderer.Ok()) << renderer.Error();
  CollectChipSamples tap;
  renderer.SetTap(&tap);
  pc::SetMachineClock(&clock);

  std::vector<float> device(kFrames);
  std::size_t frames_out = 0;
  for (int callback = 0; tap.samples.size() < offline.size(); ++callback) {
    // The timer thread: every tick that is due on the machine clock.
    while (pc::NextTickTime() <= pc::MachineNow())
      pc::RunOneTick();
    renderer.Render(device.data(), device.size(), simulated_ns);
    frames_out += device.size();
    // Callbacks come every 5.3 ms, give or take a millisecond.
    simulated_ns += kFrames * 1'000'000'000LL / kDeviceRate + (callback % 3 - 1) * 1'000'000;
  }
  pc::SetMachineClock(nullptr);
  pc::SetChipSink(nullptr);

  EXPECT_EQ(renderer.Timeline().LateWrites(), 0u);
  EXPECT_EQ(queue.Dropped(), 0u);
  tap.samples.resize(offline.size());
  const auto [rt, off] = std::mismatch(tap.samples.begin(), tap.samples.end(), offline.begin());
  EXPECT_EQ(rt, tap.samples.end()) << "first difference at chip sample "
                                   << (rt - tap.samples.begin()) << " of " << offline.size();
  // The device got the chip's time at its own rate.
  EXPECT_NEAR(double(frames_out) / double(tap.samples.size()), kDeviceRate / pc::kChipSampleRateHz,
              0.01);
}

// A key's writes take the clock's soonest time: the first sample that no
// callback has computed, so the next block carries them, never a late one.
TEST(AudioRealTime, TheSoonestTimeIsHeardInTheNextBlockAndNeverLate) {
  pc::PowerOn();
  host::ChipWriteQueue queue;
  SimulatedDevice sim(queue);
  host::AudioClock& clock = sim.clock;
  host::AudioRenderer& renderer = sim.renderer;
  ASSERT_TRUE(renderer.Ok()) << renderer.Error();
  std::vector<float> device(kFrames);
  const std::int64_t period_ns = kFrames * 1'000'000'000LL / kDeviceRate;
  const double block = kFrames * pc::kChipSampleRateHz / kDeviceRate;
  int heard_in_next_block = 0;
  renderer.Render(device.data(), device.size(), simulated_ns);
  for (int callback = 0; callback < 400; ++callback) {
    // A key somewhere in the period after the callback.
    const std::int64_t key_ns = simulated_ns + period_ns * (callback * 37 % 100) / 100;
    const std::int64_t next_ns = simulated_ns + period_ns;
    simulated_ns = key_ns;
    const double soonest = clock.SoonestSamples();
    ASSERT_LE(soonest, clock.NowSamples());
    const std::int64_t before = renderer.Timeline().Position();
    ASSERT_TRUE(queue.Push({soonest, 0x01, false}));
    simulated_ns = next_ns;
    renderer.Render(device.data(), device.size(), simulated_ns);
    if (callback < 10) continue;  // the resampler's first appetite
    EXPECT_GE(pc::ChipTimeline::StampSample(soonest), before);
    // Taken by this block: within the block and the chunk computed ahead.
    if (pc::ChipTimeline::StampSample(soonest) < renderer.Timeline().Position() &&
        soonest - static_cast<double>(before) <= block)
      ++heard_in_next_block;
  }
  EXPECT_EQ(renderer.Timeline().LateWrites(), 0u);
  EXPECT_EQ(heard_in_next_block, 390);
}

}  // namespace
