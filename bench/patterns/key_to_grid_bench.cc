// SPDX-License-Identifier: GPL-2.0-or-later
// From a key in the pattern editor to the grid redrawn in screen memory: the
// key is queued while the editor waits for it, and the time runs until the
// editor waits for the next one (it redraws the octave digit, the 17 rows
// and the cursor before every key read). Goal: under 1 ms.
//   KeyToRedrawnGrid  the whole way, the wake-up of the waiting editor
//                     included: Down and Up, each a move and a full redraw
//   DrawPatternGrid   the redraw alone, on the calling thread
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/player.h"
#include "patterns/pattern_editor.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pc_keys.h"
#include "platform/port_bus.h"
#include "render/program_machine.h"
#include "shell/start_values.h"
#include "tests/support/busy_song.h"
#include "tui/console.h"

namespace {

using Clock = std::chrono::steady_clock;

// The machine as start-up leaves it, a full song in the grid.
void PrepareEditor() {
  render::PrepareProgramMachine();
  InitShellStartValues();
  qm_test::FillBusySong(1, 6);
  ResetConsole();
}

void KeyToRedrawnGrid(benchmark::State& state) {
  pc::PowerOn();
  pc::ManualClock clock;
  pc::SetMachineClock(&clock);
  std::thread foreground([] {
    pc::MachineLock machine;  // let go only while the editor waits for a key
    PrepareEditor();
    RunPatternEditor();
  });
  std::vector<double> latencies_us;
  bool down = true;
  pc::WaitUntilWaitingForKey(std::chrono::seconds(5));
  for (auto _ : state) {
    const Clock::time_point sent = Clock::now();
    pc::PushKey(pc::PcKey::Extended(down ? pc::scan::kDown : pc::scan::kUp));
    while (!pc::WaitUntilWaitingForKey(std::chrono::seconds(1))) {
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    state.SetIterationTime(seconds);
    latencies_us.push_back(seconds * 1e6);
    down = !down;
  }
  pc::PushKey(pc::PcKey::Char(27));  // Esc leaves the editor
  foreground.join();
  std::sort(latencies_us.begin(), latencies_us.end());
  state.counters["median_us"] = latencies_us[latencies_us.size() / 2];
  state.counters["p99_us"] = latencies_us[latencies_us.size() * 99 / 100];
  state.counters["max_us"] = latencies_us.back();
  pc::SetMachineClock(nullptr);
}
BENCHMARK(KeyToRedrawnGrid)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void DrawPatternGridAlone(benchmark::State& state) {
  pc::PowerOn();
  pc::ManualClock clock;
  pc::SetMachineClock(&clock);
  pc::MachineLock machine;
  PrepareEditor();
  for (auto _ : state)
    DrawPatternGrid();
  pc::SetMachineClock(nullptr);
}
BENCHMARK(DrawPatternGridAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
