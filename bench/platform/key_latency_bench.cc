// SPDX-License-Identifier: GPL-2.0-or-later
// The time from a host queuing a key to the program's ReadKey returning it,
// with the reader blocked and waiting, as in the editor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_KeyToReadKey(benchmark::State& state) {
  pc::PowerOn();
  std::atomic<Clock::time_point::rep> read_at{0};
  std::atomic<bool> done = false;
  std::thread foreground([&] {
    pc::MachineLock machine;  // held except while ReadKey waits
    while (!done) {
      if (pc::ReadKey() == 'q') break;
      read_at = Clock::now().time_since_epoch().count();
    }
  });
  std::vector<double> latencies_us;
  for (auto _ : state) {
    pc::WaitUntilWaitingForKey(std::chrono::seconds(1));
    read_at = 0;
    const auto sent = Clock::now();
    pc::PushKey(pc::PcKey::Char('a'));
    while (read_at.load() == 0) {
    }
    const auto got = Clock::time_point(Clock::duration(read_at.load()));
    latencies_us.push_back(std::chrono::duration<double, std::micro>(got - sent).count());
  }
  done = true;
  pc::PushKey(pc::PcKey::Char('q'));
  foreground.join();
  std::sort(latencies_us.begin(), latencies_us.end());
  state.counters["median_us"] = latencies_us[latencies_us.size() / 2];
  state.counters["p99_us"] = latencies_us[latencies_us.size() * 99 / 100];
  state.counters["max_us"] = latencies_us.back();
}
BENCHMARK(BM_KeyToReadKey)->Iterations(2000)->UseRealTime();

}  // namespace
