// Speed of the chip, as samples per second and as a multiple of real time
// (49,715.9 samples a second), on one core.
#include <benchmark/benchmark.h>

#include "chip/ym3812.h"
#include "streams.h"

namespace {

void Run(benchmark::State& state, const bench::Stream& stream, std::uint64_t skip_samples) {
  std::vector<std::int16_t> out;
  chip::Ym3812 warm;
  // The measured part starts from the chip state at skip_samples.
  bench::Stream head;
  bench::Stream tail;
  head.samples = skip_samples;
  tail.samples = stream.samples - skip_samples;
  for (const bench::TimedWrite& w : stream.writes) {
    if (w.sample < skip_samples) {
      head.writes.push_back(w);
    } else {
      tail.writes.push_back({w.sample - skip_samples, w.reg, w.value});
    }
  }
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
void Rhythm(benchmark::State& state) {
  Run(state, bench::Rhythm(20.0), 0);
}
void Idle(benchmark::State& state) {
  // The keys go off at 1 s; from 5 s on every envelope has released to silence.
  Run(state, bench::Idle(25.0), static_cast<std::uint64_t>(5.0 * chip::kSampleRateHz));
}

}  // namespace

BENCHMARK(BusyMelodic)->Unit(benchmark::kMillisecond);
BENCHMARK(Rhythm)->Unit(benchmark::kMillisecond);
BENCHMARK(Idle)->Unit(benchmark::kMillisecond);
