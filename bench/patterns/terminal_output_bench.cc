// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes per second the terminal host writes while the screens follow a
// song: the real program (app/'s wiring) on a pseudo-terminal with the timer
// thread running, the nine-channel busy song at speed 6. Goal: under 16 kB/s,
// so that it stays smooth over ssh.
//   TraceMode         the song from the command line, followed in trace mode:
//                     17 lines, the moving red line, meters and voices; a
//                     note in every cell of every line, the heaviest case
//   TraceModeSparser  the same with the notes on every other line only
//   EditorLooping     the pattern editor with F6: meters and voice names
//   EditorScrolling   the same while the grid scrolls one line per key as
//                     fast as the song's lines go (11.4 a second)
// cpu_percent is the whole process's CPU time in percent of one core.
// QM_BENCH_TERMINAL_DUMP=FILE writes what the terminal got to FILE (the last
// benchmark run's), to see where the bytes go.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/wiring.h"
#include "bench/support/pty_terminal.h"
#include "engine/song.h"
#include "formats/voice_bank.h"
#include "host/terminal_host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/pit.h"
#include "platform/program.h"
#include "shell/screen_entries.h"
#include "shell/startup.h"
#include "tests/support/busy_song.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The busy song, played at once in trace mode by start-up.
void LoadBusySong() {
  qm_test::FillBusySong(4, 6);
}
void LoadSparserSong() {
  qm_test::FillBusySong(4, 6);
  for (int p = 0; p < 4; ++p) {
    for (int l = 1; l < kLinesPerPattern; l += 2) {
      for (int c = 1; c <= kChannelCount; ++c)
        NoteAt(p, l, c) = 0;
    }
  }
}
// The busy song's notes, but a song length of 0: start-up goes to the menu.
void LoadBusyPatternsOnly() {
  qm_test::FillBusySong(4, 6);
  SongLength = 0;
}

// A voice bank of 200 records in a directory of its own.
class BankDir {
 public:
  BankDir() {
    std::string name =
        (std::filesystem::temp_directory_path() / "qm_patterns_bench_XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) std::abort();
    path_ = name;
    std::ofstream out(path_ / "ST.BNK", std::ios::binary);
    for (int i = 1; i <= 200; ++i) {
      std::string record = "Voice " + std::to_string(1000 + i).substr(1) + " ";
      for (int k = 0; k < 10; ++k)
        record.push_back(static_cast<char>(i + k));
      out << record;
    }
  }
  ~BankDir() { std::filesystem::remove_all(path_); }
  std::string Bank() const { return (path_ / "ST.BNK").string(); }

 private:
  std::filesystem::path path_;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void PushScan(std::uint8_t scan) {
  pc::PushKey(pc::PcKey::Extended(scan));
}

// One way down the 64 lines and back, a key per line: at row 16 Down scrolls
// the grid, at row 0 Up does.
std::vector<std::uint8_t> ScrollKeys() {
  std::vector<std::uint8_t> keys = {pc::scan::kHome, pc::scan::kPgDn};
  keys.insert(keys.end(), 47, pc::scan::kDown);
  keys.push_back(pc::scan::kPgUp);
  keys.insert(keys.end(), 47, pc::scan::kUp);
  return keys;
}

enum class Screen { kTraceMode, kTraceModeSparser, kEditorLooping, kEditorScrolling };

ScreenEntry SongFor(Screen screen) {
  switch (screen) {
    case Screen::kTraceMode:
      return LoadBusySong;
    case Screen::kTraceModeSparser:
      return LoadSparserSong;
    default:
      return LoadBusyPatternsOnly;
  }
}

void TerminalOutput(benchmark::State& state, Screen screen) {
  BankDir bank;
  for (auto _ : state) {
    bench::PtyTerminal terminal;
    app::EditorOptions options;
    options.bank_file = bank.Bank();
    app::WireProgram(options);
    ScreenEntries screens = Screens();
    screens.LoadCommandLineSong = SongFor(screen);
    SetScreenEntries(screens);
    pc::PowerOn();
    if (host::StartTerminal(terminal.Options())) std::abort();
    pc::StartTimerThread();
    std::thread program([] { pc::RunProgram(QuavermillMain); });
    pc::WaitUntilWaitingForKey(5s);
    const bool editor = screen == Screen::kEditorLooping || screen == Screen::kEditorScrolling;
    if (editor) {
      PushScan(0x3C);  // F2
      PushScan(0x40);  // F6
    }
    std::this_thread::sleep_for(1500ms);

    const std::size_t bytes_before = terminal.Bytes();
    const double cpu_before = CpuSeconds();
    const Clock::time_point start = Clock::now();
    if (screen == Screen::kEditorScrolling) {
      const std::vector<std::uint8_t> keys = ScrollKeys();
      const auto line_time = std::chrono::duration<double>(6 / 68.5422);
      for (std::size_t i = 0; Clock::now() - start < 3s; ++i) {
        PushScan(keys[i % keys.size()]);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  line_time * static_cast<double>(i + 1)));
      }
    } else {
      std::this_thread::sleep_for(3s);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t bytes = terminal.Bytes() - bytes_before;
    const double cpu = CpuSeconds() - cpu_before;

    pc::PushKey(pc::PcKey::Extended(pc::scan::LetterKey('X')));  // Alt-X
    program.join();
    pc::StopTimerThread();
    host::StopTerminal();
    SetScreenEntries({});
    state.counters["bytes_per_second"] = static_cast<double>(bytes) / seconds;
    state.counters["cpu_percent"] = 100.0 * cpu / seconds;
  }
}
BENCHMARK_CAPTURE(TerminalOutput, TraceMode, Screen::kTraceMode)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(TerminalOutput, TraceModeSparser, Screen::kTraceModeSparser)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(TerminalOutput, EditorLooping, Screen::kEditorLooping)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(TerminalOutput, EditorScrolling, Screen::kEditorScrolling)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
