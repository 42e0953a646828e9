// SPDX-License-Identifier: GPL-2.0-or-later
// The timer tick with all three live views on, in the trace layout, while a
// song sounds on all nine channels; and the views alone. Goal: a whole tick
// under 200 us. The chip writes go into the audio output's queue, as when
// the program plays.
//   WorstLineEveryTick  speed 1, a voice selection and a note in every cell:
//                       144 register writes and the views at every tick
//   BusySongAtSpeed6    the nine-channel busy song at speed 6: a line every
//                       sixth tick, the views at every tick
//   ViewsAlone          ShowLiveDisplays only
#include <benchmark/benchmark.h>

#include "bench/support/queued_machine.h"
#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/timer_tick.h"
#include "host/audio_queue.h"
#include "patterns/live_displays.h"
#include "patterns/trace_mode.h"
#include "platform/chip_ports.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "render/program_machine.h"
#include "tests/support/busy_song.h"
#include "tui/console.h"

namespace {

enum class Load { kWorstLineEveryTick, kBusySongAtSpeed6, kViewsAlone };

void TickWithLiveViews(benchmark::State& state, Load load) {
  bench::QueuedMachine queued;
  host::ChipWriteQueue& queue = queued.Queue();
  pc::MachineLock machine;
  render::PrepareProgramMachine();
  SetLiveDisplayHook(ShowLiveDisplays);
  ResetConsole();
  if (load == Load::kWorstLineEveryTick) {
    qm_test::FillBusySong(1, 1, /*every_line_worst=*/true);
  } else {
    qm_test::FillBusySong(4, 6);
  }
  StartPlayback(0, 0);
  DrawTraceScreen();
  TraceOn = 1;
  for (int i = 0; i < 64; ++i)  // every channel sounding, every voice loaded
    pc::RunOneTick();
  for (auto _ : state) {
    if (load == Load::kViewsAlone) {
      ShowLiveDisplays();
    } else {
      pc::RunOneTick();
    }
    state.PauseTiming();
    while (queue.Peek() != nullptr)  // what the audio callback does meanwhile
      queue.Pop();
    state.ResumeTiming();
  }
  state.counters["dropped_writes"] = double(queue.Dropped());
  SetLiveDisplayHook(nullptr);
}
BENCHMARK_CAPTURE(TickWithLiveViews, WorstLineEveryTick, Load::kWorstLineEveryTick)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TickWithLiveViews, BusySongAtSpeed6, Load::kBusySongAtSpeed6)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TickWithLiveViews, ViewsAlone, Load::kViewsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
