// SPDX-License-Identifier: GPL-2.0-or-later
// The timer thread's rate against the steady clock: the mean period over a
// run, and how far the k-th tick strays from k periods after the first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/port_bus.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<Clock::time_point> g_stamps;
std::atomic<std::size_t> g_count = 0;

void StampTick() {
  const std::size_t i = g_count.load();
  if (i < g_stamps.size()) g_stamps[i] = Clock::now();
  g_count = i + 1;
}

void BM_TimerPeriod(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  const double nominal_s = 17408 / 1193182.0;
  for (auto _ : state) {
    pc::PowerOn();
    g_stamps.assign(static_cast<std::size_t>(seconds / nominal_s) + 16, {});
    g_count = 0;
    pc::SetIntVec(pc::kTimerTickVector, &StampTick);
    pc::Out(0x43, 0x34);
    pc::Out(0x40, 0x00);
    pc::Out(0x40, 0x44);
    pc::StartTimerThread();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    pc::StopTimerThread();
    const std::size_t n = std::min(g_count.load(), g_stamps.size());
    const double span = std::chrono::duration<double>(g_stamps[n - 1] - g_stamps[0]).count();
    const double mean = span / static_cast<double>(n - 1);
    double worst_drift = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double t = std::chrono::duration<double>(g_stamps[k] - g_stamps[0]).count();
      worst_drift = std::max(worst_drift, std::abs(t - static_cast<double>(k) * nominal_s));
    }
    state.counters["ticks"] = static_cast<double>(n);
    state.counters["mean_period_ms"] = mean * 1e3;
    state.counters["period_error_pct"] = (mean / nominal_s - 1) * 100;
    state.counters["worst_drift_periods"] = worst_drift / nominal_s;
  }
}
BENCHMARK(BM_TimerPeriod)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
