// SPDX-License-Identifier: GPL-2.0-or-later
// The heaviest timer tick: a voice selection and a note on all nine
// channels, 144 register writes with all their port traffic (4,896 port
// accesses), into the audio output's queue as when the program plays.
#include <benchmark/benchmark.h>

#include "bench/support/queued_machine.h"
#include "engine/player.h"
#include "host/audio_queue.h"
#include "platform/chip_ports.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "render/program_machine.h"
#include "tests/support/busy_song.h"

namespace {

void BM_WorstTick(benchmark::State& state) {
  bench::QueuedMachine queued;
  host::ChipWriteQueue& queue = queued.Queue();
  pc::MachineLock machine;
  render::PrepareProgramMachine();
  qm_test::FillBusySong(1, 1, /*every_line_worst=*/true);
  StartPlayback(1, 0);
  std::int64_t writes = 0;
  for (auto _ : state) {
    pc::RunOneTick();
    state.PauseTiming();
    // What the audio callback does meanwhile: take the writes.
    while (queue.Peek() != nullptr) {
      queue.Pop();
      ++writes;
    }
    state.ResumeTiming();
  }
  state.counters["register_writes_per_tick"] = double(writes) / 2 / double(state.iterations());
  state.counters["dropped"] = double(queue.Dropped());
}
BENCHMARK(BM_WorstTick)->Unit(benchmark::kMicrosecond);

}  // namespace
