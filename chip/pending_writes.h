// SPDX-License-Identifier: GPL-2.0-or-later
// The writes that have not yet reached all their readers (write_timing.h):
// a small ring, oldest first, in the chip's value (no allocation).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace chip {

struct PendingWrite {
  std::uint64_t sample = 0;           // the sample from which at[0] use it
  std::array<std::uint64_t, 3> at{};  // readers that use it from sample + 1, + 2, + 3
  std::uint8_t reg = 0;
  std::uint8_t value = 0;
};

class PendingWrites {
 public:
  // Far more than the die can take: it loses a write that comes within 76
  // master clocks of the one before, and none waits more than 3 samples.
  static constexpr std::size_t kCapacity = 64;
  static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

  bool Empty() const { return count_ == 0; }
  bool Full() const { return count_ == kCapacity; }
  // The first sample from which a pending write reaches a reader.
  std::uint64_t NextDue() const { return next_due_; }

  void Push(const PendingWrite& w) {
    ring_[(first_ + count_) % kCapacity] = w;
    ++count_;
    const std::uint64_t due = DueOf(w);
    if (due < next_due_) next_due_ = due;
  }

  // Calls land(reg, value, readers) for the readers that use a write from
  // `sample` on (or earlier: with all = true, every reader left), oldest
  // write first, and forgets the writes that every reader has.
  template <class Land>
  void LandDue(std::uint64_t sample, Land&& land, bool all = false) {
    next_due_ = kNever;
    for (std::size_t k = 0; k < count_; ++k) {
      PendingWrite& w = ring_[(first_ + k) % kCapacity];
      for (std::size_t j = 0; j < w.at.size(); ++j) {
        if (w.at[j] != 0 && (all || w.sample + 1 + j <= sample)) {
          land(w.reg, w.value, w.at[j]);
          w.at[j] = 0;
        }
      }
      const std::uint64_t due = DueOf(w);
      if (due < next_due_) next_due_ = due;
    }
    while (count_ > 0 && DueOf(ring_[first_]) == kNever) {
      first_ = (first_ + 1) % kCapacity;
      --count_;
    }
  }
  // Every reader of the oldest write, now (when the ring is full).
  template <class Land>
  void LandOldest(Land&& land) {
    PendingWrite& w = ring_[first_];
    for (std::uint64_t& readers : w.at) {
      if (readers != 0) land(w.reg, w.value, readers);
      readers = 0;
    }
    LandDue(0, land);
  }

  void Clear() { *this = PendingWrites(); }

 private:
  static std::uint64_t DueOf(const PendingWrite& w) {
    for (std::size_t j = 0; j < w.at.size(); ++j) {
      if (w.at[j] != 0) return w.sample + 1 + j;
    }
    return kNever;
  }

  std::array<PendingWrite, kCapacity> ring_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  std::uint64_t next_due_ = kNever;
};

}  // namespace chip
