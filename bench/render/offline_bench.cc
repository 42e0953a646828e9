// SPDX-License-Identifier: GPL-2.0-or-later
// Offline rendering of a whole 64-pattern song with all nine channels busy,
// as a multiple of real time on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/player.h"
#include "engine/song.h"
#include "platform/machine.h"
#include "platform/port_bus.h"
#include "render/offline_renderer.h"
#include "render/program_machine.h"
#include "tests/support/busy_song.h"

namespace {

void BM_RenderWholeSong(benchmark::State& state) {
  constexpr int kPatterns = 64;
  constexpr std::uint8_t kSpeed = 4;
  constexpr int kTicks = kPatterns * 64 * kSpeed;
  double audio_s = 0;
  double cpu_s = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pc::PowerOn();
    {
      render::OfflineRenderer renderer;
      render::PrepareProgramMachine();
      qm_test::FillBusySong(kPatterns, kSpeed);
      StartPlayback(0, 0);
      std::vector<std::int16_t> out;
      out.reserve(static_cast<std::size_t>(kTicks * 726));
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      for (int t = 0; t < kTicks; ++t)
        renderer.RenderTick(out);
      cpu_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      benchmark::DoNotOptimize(out.data());
      audio_s += double(out.size()) / pc::kChipSampleRateHz;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["audio_seconds"] = audio_s / double(state.iterations());
  state.counters["x_real_time"] = audio_s / cpu_s;
}
BENCHMARK(BM_RenderWholeSong)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
