// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/audio_queue.h"

namespace host {

bool ChipWriteQueue::Push(const StampedWrite& w) {
  const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
  if (tail - head_.load(std::memory_order_acquire) == kCapacity) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  (*slots_)[tail % kCapacity] = w;
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

const StampedWrite* ChipWriteQueue::Peek() const {
  const std::uint64_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return nullptr;
  return &(*slots_)[head % kCapacity];
}

void ChipWriteQueue::Pop() {
  head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

}  // namespace host
