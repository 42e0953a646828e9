// SPDX-License-Identifier: GPL-2.0-or-later
// Speed of the chip, as samples per second and as a multiple of real time
// (49,715.9 samples a second), on one core.
#include <benchmark/benchmark.h>

#include "chip/ym3812.h"
#include "streams.h"

namespace {

void Run(benchmark::State& state, const bench::Stream& stream, double skip_seconds) {
  // The measured part starts from the chip's state at skip_seconds.
  bench::Stream head;
  bench::Stream tail;
  bench::SplitAt(stream, skip_seconds, head, tail);
  std::vector<std::int16_t> out;
  chip::Ym3812 warm;
  bench::Play(head, warm, out);
  for (auto _ : state) {
    chip::Ym3812 chip = warm;
    bench::Play(tail, chip, out);
    benchmark::DoNotOptimize(out.data());
  }
  const double samples =
      static_cast<double>(tail.samples) * static_cast<double>(state.iterations());
  state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
  state.counters["x_realtime"] =
      benchmark::Counter(samples / chip::kSampleRateHz, benchmark::Counter::kIsRate);
}

void BusyMelodic(benchmark::State& state) {
  Run(state, bench::BusyMelodic(20.0), 0);
}
// The same with each write at its master clock, as the program's writes
// reach the chip.
void BusyMelodicAtClocks(benchmark::State& state) {
  Run(state, bench::AtClocks(bench::BusyMelodic(20.0)), 0);
}
void Rhythm(benchmark::State& state) {
  Run(state, bench::Rhythm(20.0), 0);
}
void Idle(benchmark::State& state) {
  // The keys go off at 1 s; from 5 s on every envelope has released to silence.
  Run(state, bench::Idle(25.0), 5.0);
}

}  // namespace

BENCHMARK(BusyMelodic)->Unit(benchmark::kMillisecond);
BENCHMARK(BusyMelodicAtClocks)->Unit(benchmark::kMillisecond);
BENCHMARK(Rhythm)->Unit(benchmark::kMillisecond);
BENCHMARK(Idle)->Unit(benchmark::kMillisecond);
