// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/song_history.h"

#include <array>
#include <cstring>
#include <memory>

#include "engine/change_history.h"

namespace {

// The song's bytes as the history's regions, in this order.
enum SongRegion : std::size_t {
  kNotes,
  kCommands,
  kVoices,
  kLength,
  kName,
  kComposer,
  kSpeed,  // last: only whole-song steps look at it
  kRegionCount
};

template <typename T>
history::Region BytesOf(T& value) {
  return {reinterpret_cast<std::uint8_t*>(&value), sizeof value};
}

using Regions = std::array<history::Region, kRegionCount>;

// The song as the history last saw it.
struct SeenSong {
  PatternPlane notes{};
  PatternPlane commands{};
  std::array<VoiceRecord, kSongVoiceCount> voices{};
  std::uint8_t length = 0;
  pc::PString<40> name;
  pc::PString<40> composer;
  std::uint8_t speed = 0;

  Regions AsRegions() {
    return {BytesOf(notes), BytesOf(commands), BytesOf(voices), BytesOf(length),
            BytesOf(name),  BytesOf(composer), BytesOf(speed)};
  }
};

Regions LiveSong() {
  return {BytesOf(*NotePlane), BytesOf(*CommandPlane), BytesOf(SongVoices), BytesOf(SongLength),
          BytesOf(SongName),   BytesOf(SongComposer),  BytesOf(SongSpeed)};
}

history::ChangeHistory song_history;
std::unique_ptr<SeenSong> seen;  // made once, at the first start

void Start() {
  AllocatePatternStore();
  if (!seen) seen = std::make_unique<SeenSong>();
  const Regions live = LiveSong();
  const Regions copy = seen->AsRegions();
  for (std::size_t r = 0; r < kRegionCount; ++r)
    std::memcpy(copy[r].data(), live[r].data(), live[r].size());
  song_history.Clear();
}

void EnsureStarted() {
  if (!seen) Start();
}

// The song's differences from what the history saw, the speed when asked.
history::Step Differences(bool with_speed) {
  EnsureStarted();
  history::Step step;
  const Regions live = LiveSong();
  const Regions copy = seen->AsRegions();
  for (std::size_t r = 0; r < kRegionCount; ++r) {
    if (r == kSpeed && !with_speed) continue;
    step.AddDifferences(r, copy[r], live[r]);
  }
  return step;
}

// The history has seen the song's bytes where the step lies.
void SeeRuns(const history::Step& step) {
  const Regions live = LiveSong();
  const Regions copy = seen->AsRegions();
  for (const history::Run& run : step.Runs())
    std::memcpy(&copy[run.region][run.offset], &live[run.region][run.offset], run.stored.size());
}

void Commit(bool with_speed) {
  history::Step step = Differences(with_speed);
  SeeRuns(step);
  song_history.Record(std::move(step));
}

SongChange::Cell CellAt(std::size_t offset, bool note) {
  const int at = static_cast<int>(offset);
  return {at / kPatternBytes, at % kPatternBytes / kLineBytes, at % kLineBytes + 1, note};
}

SongChange ChangeOf(const history::Step& step) {
  std::optional<std::size_t> note, command;
  SongChange change;
  for (const history::Run& run : step.Runs()) {
    if (run.region == kNotes && !note) note = run.offset;
    if (run.region == kCommands && !command) command = run.offset;
    if (run.region == kVoices && !change.voice)
      change.voice = static_cast<int>(run.offset / sizeof(VoiceRecord));
  }
  if (note && (!command || *note <= *command)) {
    change.cell = CellAt(*note, true);
  } else if (command) {
    change.cell = CellAt(*command, false);
  }
  return change;
}

template <typename Move>
std::optional<SongChange> Apply(Move move) {
  CommitSongStep();
  const Regions live = LiveSong();
  const history::Step* step = move(history::State(live));
  if (step == nullptr) return std::nullopt;
  SeeRuns(*step);
  return ChangeOf(*step);
}

}  // namespace

void StartSongHistory() {
  Start();
}

void CommitSongStep() {
  Commit(false);
}

void AmendLastSongStep() {
  const history::Step step = Differences(false);
  SeeRuns(step);
  const Regions live = LiveSong();
  song_history.AmendLast(step, live);
}

void BeginWholeSongStep() {
  EnsureStarted();
  // The speed keys change the speed between steps without a step.
  seen->speed = SongSpeed;
}

void CommitWholeSongStep() {
  Commit(true);
}

void ReplaceSongVoice(int slot, const VoiceRecord& voice) {
  SongVoices.at(static_cast<std::size_t>(slot)) = voice;  // another slot throws
  CommitSongStep();
}

std::optional<SongChange> UndoSongStep() {
  return Apply([](history::State state) { return song_history.Undo(state); });
}

std::optional<SongChange> RedoSongStep() {
  return Apply([](history::State state) { return song_history.Redo(state); });
}

std::size_t SongUndoCount() {
  return song_history.UndoCount();
}

std::size_t SongRedoCount() {
  return song_history.RedoCount();
}

std::size_t SongHistoryBytes() {
  return song_history.Bytes();
}

bool SongMatchesHistory() {
  return Differences(false).Empty();
}
