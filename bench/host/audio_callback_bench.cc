// SPDX-License-Identifier: GPL-2.0-or-later
// The audio callback's cost per 10 ms of output at 48 kHz, with all nine
// channels busy, for each resampler quality; with the quality each gives (a
// 1 kHz sine's signal-to-noise ratio) and how far it computes ahead of its
// output (latency it adds).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/queued_machine.h"
#include "engine/player.h"
#include "host/audio_clock.h"
#include "host/audio_queue.h"
#include "host/audio_renderer.h"
#include "host/audio_resampler.h"
#include "platform/chip_ports.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "render/program_machine.h"
#include "tests/support/busy_song.h"

namespace {

constexpr int kRate = 48000;
constexpr std::size_t k10ms = kRate / 100;

std::int64_t fixed_ns = 0;
std::int64_t FixedNanos() {
  return fixed_ns;
}

host::ResampleQuality Quality(std::int64_t q) {
  return static_cast<host::ResampleQuality>(q);
}

void BM_Callback10ms(benchmark::State& state) {
  bench::QueuedMachine queued;
  host::ChipWriteQueue& queue = queued.Queue();
  pc::ManualClock& clock = queued.Clock();
  host::AudioClock audio_clock(0, &FixedNanos);
  host::AudioRenderer renderer(queue, audio_clock, kRate, Quality(state.range(0)));
  std::vector<float> out(k10ms);
  {
    pc::MachineLock machine;
    render::PrepareProgramMachine();
    qm_test::FillBusySong(4, 1);
    StartPlayback(0, 0);
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      // The ticks due before this block's samples, as the timer thread runs them.
      pc::MachineLock machine;
      const double block_end = renderer.Timeline().Position() + 600.0;
      while (pc::NextTickTime() < block_end) {
        clock.Set(pc::NextTickTime());
        pc::RunOneTick();
      }
    }
    state.ResumeTiming();
    renderer.Render(out.data(), out.size(), fixed_ns);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["lead_ms"] = renderer.MaxLeadSamples() / pc::kChipSampleRateHz * 1000;
}
BENCHMARK(BM_Callback10ms)
    ->ArgName("quality")
    ->Arg(0)  // kFastest
    ->Arg(1)  // kMedium (the output's)
    ->Arg(2)  // kBest
    ->Unit(benchmark::kMicrosecond);

// A 1 kHz sine at 16 bits through the resampler, against the least-squares
// sine fitted to the output: what the resampler adds, in dB below the tone.
void BM_ResamplerQuality(benchmark::State& state) {
  double snr = 0;
  for (auto _ : state) {
    host::Resampler r(kRate, Quality(state.range(0)));
    std::vector<std::int16_t> in(static_cast<std::size_t>(pc::kChipSampleRateHz * 2));
    for (std::size_t i = 0; i < in.size(); ++i)
      in[i] = static_cast<std::int16_t>(
          std::lround(20000 * std::sin(2 * M_PI * 1000 * double(i) / pc::kChipSampleRateHz)));
    std::vector<float> out(in.size());
    std::size_t taken = 0, made = 0;
    while (taken < in.size()) {
      const host::Resampler::Done d =
          r.Process(in.data() + taken, std::min<std::size_t>(32, in.size() - taken),
                    out.data() + made, out.size() - made);
      taken += d.in;
      made += d.out;
    }
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (std::size_t i = made / 2; i < made; ++i) {
      const double ph = 2 * M_PI * 1000 * double(i) / kRate;
      ss += std::sin(ph) * std::sin(ph);
      cc += std::cos(ph) * std::cos(ph);
      sc += std::sin(ph) * std::cos(ph);
      xs += out[i] * std::sin(ph);
      xc += out[i] * std::cos(ph);
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double sig = 0, err = 0;
    for (std::size_t i = made / 2; i < made; ++i) {
      const double ph = 2 * M_PI * 1000 * double(i) / kRate;
      const double fit = a * std::sin(ph) + b * std::cos(ph);
      sig += fit * fit;
      err += (out[i] - fit) * (out[i] - fit);
    }
    snr = 10 * std::log10(sig / err);
  }
  state.counters["snr_db"] = snr;
}
BENCHMARK(BM_ResamplerQuality)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
