// SPDX-License-Identifier: GPL-2.0-or-later
// A history of changes to a state made of byte regions: a list of steps,
// each the runs of bytes one change replaced, holding what they held before.
//
// Undo swaps a step's bytes with the state's: the state goes back to what it
// was before the step, and the step now holds what the undo took away, which
// redo swaps back. So a step is stored once, in whichever direction it was
// last used, and costs the bytes it changed, not a copy of the state.
//
// Pure: no globals, no locks, nothing of the song. engine/song_history.h
// lays the song's globals out as the regions and is the only user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace history {

// The state: a fixed list of regions, each named by its index in the list.
using Region = std::span<std::uint8_t>;
using State = std::span<const Region>;

// One run of a step: bytes [offset, offset + stored.size()) of a region, and
// what the step holds for them (the bytes before the step while it is done,
// the bytes after it once it is undone).
struct Run {
  std::size_t region = 0;
  std::size_t offset = 0;
  std::span<const std::uint8_t> stored;
};

class Step {
 public:
  // Adds a run for each stretch of bytes where `before` and `after` differ,
  // holding `before`'s bytes. The two are the same region before and after
  // the change (same size; a different size throws std::invalid_argument).
  void AddDifferences(std::size_t region, std::span<const std::uint8_t> before,
                      std::span<const std::uint8_t> after);

  bool Empty() const { return data_.empty(); }
  // The runs in the order they were added.
  std::vector<Run> Runs() const;
  // Exchanges the runs' bytes with the state's. A run outside the state
  // throws std::out_of_range before anything is exchanged.
  void Swap(State state);
  // What the step takes of memory: itself, its bytes and their heap block.
  std::size_t Footprint() const;

  // This step and `later`, made after it, as one: the bytes both changed
  // keep this step's, and bytes whose stored value equals the state's (the
  // two changes undid each other there) are left out.
  void Absorb(const Step& later, State state);

  void ShrinkToFit() { data_.shrink_to_fit(); }

 private:
  void AppendRun(std::size_t region, std::size_t offset, std::span<const std::uint8_t> bytes);

  // Runs one after the other: region (1 byte), offset and size (4 bytes
  // each, little-endian), then the stored bytes.
  std::vector<std::uint8_t> data_;
};

class ChangeHistory {
 public:
  static constexpr std::size_t kDefaultBound = std::size_t{64} << 20;  // 64 MiB

  explicit ChangeHistory(std::size_t bound_bytes = kDefaultBound) : bound_(bound_bytes) {}

  // Puts a step on top of the steps done: the undone ones above it (the redo
  // chain) go, then the oldest while the history holds more than its bound
  // (the new step stays even when it alone is larger). An empty step records
  // nothing: false.
  bool Record(Step step);
  // Folds `more` into the last step done (Step::Absorb), keeping the redo
  // chain; a step left with no bytes goes. With no step done, records it.
  void AmendLast(const Step& more, State state);

  // Takes back the last step done, or does the next undone one again; the
  // step (its runs say where the state changed), or null when there is none.
  const Step* Undo(State state);
  const Step* Redo(State state);

  std::size_t UndoCount() const { return done_; }
  std::size_t RedoCount() const { return steps_.size() - done_; }
  // The memory the steps take (their footprints).
  std::size_t Bytes() const { return bytes_; }
  std::size_t Bound() const { return bound_; }
  void Clear();

 private:
  void DropOldestBeyondBound();

  std::deque<Step> steps_;  // oldest first; steps_[0, done_) are done
  std::size_t done_ = 0;
  std::size_t bytes_ = 0;
  std::size_t bound_;
};

}  // namespace history
