// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal host on a pseudo-terminal, in process:
//   KeyToPcKey      from a key's bytes arriving on the terminal to the PC key
//                   being readable (goal: under 1 ms; a lone Esc is decided
//                   after the escape delay, goal: under 50 ms)
//   BytesWritten    bytes sent to the terminal per second while the tick
//                   rewrites the same digits 68 times a second (goal: 0), and
//                   for comparison while it changes them
//   cpu_percent     (a counter of the same runs) CPU time of the whole
//                   process in percent of one core: the host thread, the
//                   timer thread and the tick (goal: under 1%); NoTick is the
//                   host thread alone, with a still screen and no timer
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/support/pty_terminal.h"
#include "host/terminal_host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The terminal host on a terminal that nobody looks at, on a machine just
// powered on.
class PtyTerminal {
 public:
  PtyTerminal() {
    pc::PowerOn();
    if (host::StartTerminal(pty_.Options())) std::abort();
  }
  ~PtyTerminal() { host::StopTerminal(); }
  void Type(std::string_view bytes) const { pty_.Type(bytes); }
  std::size_t Bytes() const { return pty_.Bytes(); }

 private:
  bench::PtyTerminal pty_;
};

pc::PcKey ReadPcKey() {
  const std::uint8_t ascii = pc::ReadKey();
  return ascii != 0 ? pc::PcKey::Char(ascii) : pc::PcKey::Extended(pc::ReadKey());
}

void KeyToPcKey(benchmark::State& state, std::string bytes) {
  PtyTerminal terminal;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the first frame
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    terminal.Type(bytes);
    benchmark::DoNotOptimize(ReadPcKey());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK_CAPTURE(KeyToPcKey, Letter, std::string("a"))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyToPcKey, ShiftF6, std::string("\033[17;2~"))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyToPcKey, AltX, std::string("\033x"))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyToPcKey, LoneEsc, std::string("\033"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The tick's status numbers: the same digits each tick, or a count.
std::atomic<bool> tick_changes_digits = false;
std::uint32_t tick_count = 0;

void StatusTick() {
  auto& memory = pc::ScreenMemory();
  std::uint32_t shown = tick_changes_digits ? ++tick_count : 68;
  for (int column = 80; column > 76; --column, shown /= 10)
    memory[static_cast<std::size_t>(pc::CellOffset(column, 1))] =
        static_cast<std::uint8_t>('0' + shown % 10);
}

void StartTicker() {
  pc::MachineLock lock;
  pc::SetIntVec(pc::kTimerTickVector, StatusTick);
  pc::Out(0x43, 0x34);  // divisor 17,408: 68.54 ticks a second
  pc::Out(0x40, 0x00);
  pc::Out(0x40, 0x44);
}

void DrawScreen() {
  pc::MachineLock lock;
  auto& memory = pc::ScreenMemory();
  for (std::size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
    memory[i + 1] = static_cast<std::uint8_t>(0x10 + (i / 160) % 16);
  }
}

enum class Tick { kNone, kSameDigits, kChangingDigits };

// Runs the tick for a while with the terminal up; gives the bytes written
// per second and the process's CPU use once the first frames are out and the
// host has seen the screen stand still.
void MeasureIdle(benchmark::State& state, Tick tick) {
  tick_changes_digits = tick == Tick::kChangingDigits;
  for (auto _ : state) {
    PtyTerminal terminal;
    DrawScreen();
    if (tick != Tick::kNone) {
      StartTicker();
      pc::StartTimerThread();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::size_t bytes_before = terminal.Bytes();
    rusage usage_before{};
    getrusage(RUSAGE_SELF, &usage_before);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage_after{};
    getrusage(RUSAGE_SELF, &usage_after);
    const std::size_t bytes = terminal.Bytes() - bytes_before;
    pc::StopTimerThread();
    auto cpu = [](const rusage& u) {
      return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
             static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    state.counters["bytes_per_second"] = static_cast<double>(bytes) / seconds;
    state.counters["cpu_percent"] = 100.0 * (cpu(usage_after) - cpu(usage_before)) / seconds;
  }
}
BENCHMARK_CAPTURE(MeasureIdle, NoTick, Tick::kNone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(MeasureIdle, SameDigits, Tick::kSameDigits)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(MeasureIdle, ChangingDigits, Tick::kChangingDigits)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
