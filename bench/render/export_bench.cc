// SPDX-License-Identifier: GPL-2.0-or-later
// The command line's exports of a 64-pattern song with all nine channels
// busy: to a 44,100 Hz WAV (as a multiple of real time, on one core: the
// render runs on the calling thread) and to VGM.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "render/song_audio.h"
#include "render/vgm_export.h"
#include "tests/support/busy_song.h"

namespace {

constexpr int kPatterns = 64;
constexpr std::uint8_t kSpeed = 4;

render::RenderInput BusySong() {
  render::RenderInput input;
  input.path = "busy";
  input.install_song = [] { qm_test::FillBusySong(kPatterns, kSpeed); };
  return input;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    path_ = mkdtemp(name.data()) != nullptr ? name : ".";
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void BM_SongToWav(benchmark::State& state) {
  const ScratchDir dir;
  render::SongAudioSettings settings;
  settings.stems = state.range(0) != 0;
  settings.output.rate_hz = static_cast<int>(state.range(1));
  double audio_s = 0;
  double wall_s = 0;
  double cpu_s = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    const auto written = render::RenderSongToAudio(BusySong(), dir.File("busy.wav"), settings);
    cpu_s += CpuSeconds() - c0;
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    audio_s += written.front().seconds;
  }
  state.counters["audio_seconds"] = audio_s / double(state.iterations());
  // By the clock (the file's flush to disk included) and by the process's
  // CPU time (the render's own cost, whatever else the machine does).
  state.counters["x_real_time"] = audio_s / wall_s;
  state.counters["x_real_time_cpu"] = audio_s / cpu_s;
}
// At 44,100 Hz (resampled) and at the chip's own 49,716 Hz; with stems, the
// mix and nine stems from one chip's taps.
BENCHMARK(BM_SongToWav)
    ->ArgsProduct({{0}, {44'100, 49'716}})
    ->ArgNames({"stems", "rate"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SongToWav)
    ->ArgsProduct({{1}, {44'100, 49'716}})
    ->ArgNames({"stems", "rate"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SongToVgm(benchmark::State& state) {
  const ScratchDir dir;
  double bytes = 0;
  for (auto _ : state) {
    const auto result = render::ExportSongToVgm(BusySong(), dir.File("busy.vgm"), {});
    bytes = double(result.file.bytes);
  }
  state.counters["bytes"] = bytes;
}
BENCHMARK(BM_SongToVgm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
