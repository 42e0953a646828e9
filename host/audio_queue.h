// SPDX-License-Identifier: GPL-2.0-or-later
// The stamped chip writes on their way from the machine to the audio
// callback: a single-producer single-consumer ring that never blocks.
//
// The producer is the port bus (always under the machine lock, so one thread
// at a time); the consumer is the audio callback, which never takes that
// lock. Each write keeps its machine time, so the callback applies it at its
// own chip sample.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/chip_ports.h"
#include "platform/chip_timeline.h"

namespace host {

using pc::StampedWrite;

class ChipWriteQueue {
 public:
  // Room for 65,536 writes: at the bus's fastest (one write per 17 accesses)
  // about 0.8 s of writes ahead of the callback, far beyond the latency.
  static constexpr std::size_t kCapacity = 1 << 16;

  // Producer. False (and the write is counted as dropped) when full.
  bool Push(const StampedWrite& w);

  // Consumer: the oldest write, if any, without taking it; then Pop.
  const StampedWrite* Peek() const;
  void Pop();

  std::uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  // Positions count up forever; the slot is the position modulo kCapacity.
  alignas(64) std::atomic<std::uint64_t> head_{0};  // next to read (consumer)
  alignas(64) std::atomic<std::uint64_t> tail_{0};  // next to write (producer)
  std::atomic<std::uint64_t> dropped_{0};
  std::unique_ptr<std::array<StampedWrite, kCapacity>> slots_ =
      std::make_unique<std::array<StampedWrite, kCapacity>>();
};

// The chip ports' sink for the audio output: every port write into the queue.
class QueueChipSink : public pc::ChipSink {
 public:
  explicit QueueChipSink(ChipWriteQueue& queue) : queue_(queue) {}
  void PortWrite(double time, bool data, std::uint8_t value) override {
    queue_.Push({time, value, data});
  }

 private:
  ChipWriteQueue& queue_;
};

}  // namespace host
