// SPDX-License-Identifier: GPL-2.0-or-later
// The queue between the machine and the audio callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "host/audio_queue.h"

namespace {

TEST(ChipWriteQueue, ConsumerSeesEveryWriteInOrderWhileTheProducerRuns) {
  host::ChipWriteQueue queue;
  constexpr std::uint32_t kWrites = 2'000'000;  // many laps of the ring
  std::thread producer([&] {
    for (std::uint32_t i = 0; i < kWrites; ++i) {
      while (!queue.Push({double(i), static_cast<std::uint8_t>(i), (i & 1) != 0}))
        std::this_thread::yield();
    }
  });
  std::uint32_t next = 0;
  bool in_order = true;
  while (next < kWrites) {
    const host::StampedWrite* w = queue.Peek();
    if (w == nullptr) continue;
    in_order = in_order && w->time == double(next) && w->value == static_cast<std::uint8_t>(next) &&
               w->data == ((next & 1) != 0);
    queue.Pop();
    ++next;
  }
  producer.join();
  EXPECT_TRUE(in_order);
  EXPECT_EQ(queue.Peek(), nullptr);
}

TEST(ChipWriteQueue, AFullQueueDropsAndCountsWithoutBlocking) {
  host::ChipWriteQueue queue;
  for (std::size_t i = 0; i < host::ChipWriteQueue::kCapacity; ++i)
    ASSERT_TRUE(queue.Push({double(i), 1, true}));
  EXPECT_FALSE(queue.Push({1e9, 2, true}));
  EXPECT_FALSE(queue.Push({1e9, 3, true}));
  EXPECT_EQ(queue.Dropped(), 2u);
  ASSERT_NE(queue.Peek(), nullptr);
  EXPECT_EQ(queue.Peek()->time, 0.0);
  queue.Pop();
  EXPECT_TRUE(queue.Push({2e9, 4, false}));
}

}  // namespace
