// SPDX-License-Identifier: GPL-2.0-or-later
// Saving and loading a full song: 64 patterns with all nine channels busy,
// in memory (the bytes alone) and through the file on disk (written to a
// temporary, synced and renamed; read whole, parsed, committed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/song.h"
#include "files/song_commands.h"
#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "platform/machine.h"
#include "shell/startup.h"
#include "tests/support/busy_song.h"

namespace {

constexpr int kPatterns = 64;

void FullSong() {
  AllocatePatternStore();
  NewSong();
  qm_test::FillBusySong(kPatterns, 4);
}

// A directory for the files, removed at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    SetSongDirectory(path_.string());
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }

 private:
  std::filesystem::path path_;
};

void BM_SerializeFullSong(benchmark::State& state) {
  pc::PowerOn();
  FullSong();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> file = SerializeSong();
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeFullSong)->Unit(benchmark::kMicrosecond);

void BM_ReadFullSong(benchmark::State& state) {
  pc::PowerOn();
  FullSong();
  const std::vector<std::uint8_t> file = SerializeSong();
  for (auto _ : state) {
    auto song = ReadQvm(file);
    benchmark::DoNotOptimize(song.get());
  }
}
BENCHMARK(BM_ReadFullSong)->Unit(benchmark::kMicrosecond);

void BM_SaveFullSongToDisk(benchmark::State& state) {
  pc::PowerOn();
  FullSong();
  const ScratchDirectory dir;
  const SongFile file = SongFileNamed("FULL.QVM");
  for (auto _ : state) {
    if (!SaveSong(file)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_SaveFullSongToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadFullSongFromDisk(benchmark::State& state) {
  pc::PowerOn();
  FullSong();
  const ScratchDirectory dir;
  const SongFile file = SongFileNamed("FULL.QVM");
  if (!SaveSong(file)) state.SkipWithError("the save failed");
  for (auto _ : state) {
    if (LoadSong(file) != LoadOutcome::kLoaded) state.SkipWithError("the load failed");
  }
  if (SongLength != kPatterns) state.SkipWithError("the song did not load whole");
}
BENCHMARK(BM_LoadFullSongFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
