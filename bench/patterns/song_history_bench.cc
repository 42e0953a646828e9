// SPDX-License-Identifier: GPL-2.0-or-later
// The song's history (engine/song_history.h) under the editor's own edits.
//   MemoryAfterEdits/notes   10,000 typed notes, each committed as the editor
//                            commits a key: the history's own count of its
//                            memory and the heap it grew by (history_bytes,
//                            heap_bytes), per edit (bytes_per_edit)
//   MemoryAfterEdits/mixed   10,000 edits of every kind the editor makes:
//                            notes, commands, Ins, Del, pasted columns
//   UndoWholePatternPaste    one Ctrl-Z of a paste over a whole busy pattern,
//                            both planes (goal: under 1 ms); Ctrl-Y between
//                            the timed undos is not counted
//   CommitAfterATypedNote    what recording adds to a key in the editor: the
//                            song compared with the history's copy
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>

#include "engine/editor_state.h"
#include "engine/song.h"
#include "engine/song_history.h"
#include "patterns/block.h"
#include "patterns/cell_edit.h"
#include "patterns/edit_cursor.h"
#include "patterns/editor_keys.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pc_keys.h"
#include "platform/port_bus.h"
#include "render/program_machine.h"
#include "shell/start_values.h"
#include "tests/support/busy_song.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEdits = 10000;
const char kToneKeys[] = "ZSXDCVGBHNJMQ2W3ER5T6Y7UI";

// The machine as start-up leaves it, with the history started on its song.
struct Editor {
  Editor() {
    pc::PowerOn();
    pc::SetMachineClock(&clock);
    render::PrepareProgramMachine();
    InitShellStartValues();
    StartSongHistory();
  }
  ~Editor() { pc::SetMachineClock(nullptr); }
  pc::ManualClock clock;
  pc::MachineLock machine;
};

// The cursor on line `line` of channel `channel`, in the note column.
void PutCursor(int line, int channel) {
  const int top = line > kLastGridRow ? line - kLastGridRow : 0;
  SetEditCursor({static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(line - top),
                 static_cast<std::uint8_t>(channel), kNoteColumn});
}

// Edit i of the mixed run: mostly notes, then commands, Ins and Del, and a
// pasted column of 16 lines now and then, over the 64 patterns.
void MixedEdit(int i) {
  EditPattern = static_cast<std::uint8_t>(i / 576 % kPatternCount);
  PutCursor(i % 64, 1 + i / 64 % kChannelCount);
  switch (i % 20) {
    case 0:
      InsertCell(EditPattern, CursorLine(), EditChannel);
      break;
    case 1:
      DeleteCell(EditPattern, CursorLine(), EditChannel);
      break;
    case 2:
      ApplyBlockKey(block_key::kPaste);
      break;
    case 3:
    case 4:
      CommandAt(EditPattern, CursorLine(), EditChannel) =
          static_cast<std::uint8_t>(64 + i % 64);  // as EnterCommand stores "Vnn"
      break;
    default:
      EnterNote(kToneKeys[i % 25]);
      break;
  }
}

void MemoryAfterEdits(benchmark::State& state) {
  const bool mixed = state.range(0) == 1;
  for (auto _ : state) {
    Editor editor;
    if (mixed) {
      // A 16-line column in the clipboard for the pastes.
      qm_test::FillBusySong(1, 6);
      StartSongHistory();
      PutCursor(0, 1);
      ApplyBlockKey(block_key::kMarkBegin);
      PutCursor(15, 1);
      ApplyBlockKey(block_key::kMarkEnd);
      ApplyBlockKey(block_key::kCopy);
    }
    const std::size_t heap_before = mallinfo2().uordblks;
    for (int i = 0; i < kEdits; ++i) {
      if (mixed) {
        MixedEdit(i);
      } else {
        // Typed down a channel, on to the next channel and pattern.
        EditPattern = static_cast<std::uint8_t>(i / 576 % kPatternCount);
        PutCursor(i % 64, 1 + i / 64 % kChannelCount);
        EnterNote(kToneKeys[i % 25]);
      }
      CommitSongStep();
    }
    const std::size_t heap_after = mallinfo2().uordblks;
    state.counters["steps"] = static_cast<double>(SongUndoCount());
    state.counters["history_bytes"] = static_cast<double>(SongHistoryBytes());
    state.counters["heap_bytes"] = static_cast<double>(heap_after - heap_before);
    state.counters["bytes_per_edit"] = static_cast<double>(SongHistoryBytes()) / kEdits;
  }
}
BENCHMARK(MemoryAfterEdits)
    ->ArgName("mixed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void UndoWholePatternPaste(benchmark::State& state) {
  Editor editor;
  qm_test::FillBusySong(2, 6);
  // Pattern 1 different from pattern 0 in every cell of both planes.
  for (int l = 0; l < kLinesPerPattern; ++l)
    for (int c = 1; c <= kChannelCount; ++c) {
      NoteAt(1, l, c) = static_cast<std::uint8_t>(NoteAt(0, l, c) % 96 + 1);
      CommandAt(1, l, c) = static_cast<std::uint8_t>(CommandAt(0, l, c) ^ 0x40);
    }
  StartSongHistory();
  EditPattern = 0;
  ApplyBlockKey(block_key::kMarkPattern);
  ApplyBlockKey(block_key::kCopy);
  EditPattern = 1;
  ApplyBlockKey(block_key::kPaste);
  CommitSongStep();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const auto undone = UndoSongStep();
    const Clock::time_point end = Clock::now();
    benchmark::DoNotOptimize(undone);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    RedoSongStep();
  }
  state.counters["step_bytes"] = static_cast<double>(SongHistoryBytes());
}
BENCHMARK(UndoWholePatternPaste)->UseManualTime()->Unit(benchmark::kMicrosecond);

void CommitAfterATypedNote(benchmark::State& state) {
  Editor editor;
  qm_test::FillBusySong(4, 6);
  StartSongHistory();
  int i = 0;
  for (auto _ : state) {
    PutCursor(i % 64, 1 + i / 64 % kChannelCount);
    EnterNote(kToneKeys[i % 25]);
    CommitSongStep();
    ++i;
  }
}
BENCHMARK(CommitAfterATypedNote)->Unit(benchmark::kMicrosecond);

}  // namespace
