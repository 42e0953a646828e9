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

  constexpr int kDeviceRate = 48000;
  constexpr int kFrames = 512;
  simulated_ns = 1'000'000'000;
  host::AudioClock clock(host::LatencyForCallback(kFrames, kDeviceRate), &SimulatedNanos);
  host::AudioRenderer renderer(queue, clock, kDeviceRate);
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

}  // namespace
