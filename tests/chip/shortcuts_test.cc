// SPDX-License-Identifier: GPL-2.0-or-later
// The chip's block-level shortcuts against the per-sample rules they stand
// for: envelope step masks, clock and noise jumps, timer advances, and the
// sample loops against the slot-by-slot path.
#include <gtest/gtest.h>

#include <vector>

#include "chip/eg_block.h"
#include "chip/envelope.h"
#include "chip/noise.h"
#include "chip/timers.h"
#include "chip/ym3812.h"
#include "song.h"

namespace {

TEST(Shortcuts, StepMasksMatchTheStepTable) {
  chip::EgClock clock;
  for (int block = 0; block < 300; ++block) {
    const std::size_t n = 1 + static_cast<std::size_t>(block * 37) % 64;
    chip::EgBlock eg;
    eg.Fill(clock, n);
    for (unsigned rate = 0; rate < 64; ++rate) {
      const std::uint64_t mask = eg.StepMask(rate);
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ((mask >> i) & 1, chip::kEgStep[eg.Phase(i)][rate] != 0 ? 1u : 0u)
            << "block " << block << " rate " << rate << " sample " << i;
      }
    }
  }
}

// Block by block through more than a cycle of the clock's counter, against
// the clock stepped sample by sample.
TEST(Shortcuts, BlockMasksFollowTheSteppedClock) {
  chip::EgClock blocks;
  chip::EgClock stepped;
  for (int block = 0; block < 1200; ++block) {
    const std::size_t n = 1 + static_cast<std::size_t>(block * 29) % 64;
    chip::EgBlock eg;
    eg.Fill(blocks, n);
    for (std::size_t i = 0; i < n; ++i) {
      ASSERT_EQ(eg.Phase(i), stepped.Phase()) << "block " << block << " sample " << i;
      for (unsigned rate = 0; rate < 64; ++rate) {
        ASSERT_EQ((eg.StepMask(rate) >> i) & 1, chip::kEgStep[stepped.Phase()][rate] != 0 ? 1u : 0u)
            << "block " << block << " rate " << rate << " sample " << i;
      }
      stepped.Advance();
    }
    ASSERT_EQ(blocks.Phase(), stepped.Phase()) << "block " << block;
    ASSERT_EQ(blocks.counter, stepped.counter) << "block " << block;
  }
}

TEST(Shortcuts, ClockJumpEqualsSteps) {
  chip::EgClock stepped;
  chip::EgClock jumped;
  for (std::size_t n : {1u, 2u, 3u, 64u, 63u, 17u, 8192u, 16385u, 5u}) {
    for (std::size_t i = 0; i < n; ++i)
      stepped.Advance();
    jumped.AdvanceBy(n);
    ASSERT_EQ(jumped.Phase(), stepped.Phase()) << n;
    ASSERT_EQ(jumped.counter, stepped.counter) << n;
  }
}

TEST(Shortcuts, NoiseJumpEqualsSamples) {
  for (std::uint32_t start : {0u, 1u, 0x123456u, 0x7FFFFFu}) {
    std::uint32_t stepped = start;
    for (std::size_t n = 0; n < 128; ++n) {
      ASSERT_EQ(chip::NoiseAfter(start, n), stepped) << "start " << start << " n " << n;
      stepped = chip::NoiseNextSample(stepped);
    }
  }
}

TEST(Shortcuts, TimerAdvanceEqualsSamples) {
  for (unsigned ticks : {chip::kSamplesPerTimer1Tick, chip::kSamplesPerTimer2Tick}) {
    for (std::uint8_t preset : {std::uint8_t{0x00}, std::uint8_t{0x80}, std::uint8_t{0xFE}}) {
      chip::Timer stepped{preset};
      chip::Timer jumped{preset};
      std::uint64_t done = 3;
      for (std::uint64_t n : {1u, 5u, 64u, 1000u, 4096u, 7u}) {
        bool overflowed = false;
        bool last = false;
        for (std::uint64_t i = 0; i < n; ++i) {
          const chip::Timer::Result r = stepped.Advance(preset, ticks, done + i, 1);
          overflowed |= r.overflowed;
          last = r.reloaded_last;
        }
        const chip::Timer::Result r = jumped.Advance(preset, ticks, done, n);
        ASSERT_EQ(jumped.counter, stepped.counter) << ticks << " " << int{preset} << " " << n;
        ASSERT_EQ(r.overflowed, overflowed);
        ASSERT_EQ(r.reloaded_last, last);
        done += n;
      }
    }
  }
}

// The channel and rhythm loops (segments, groups, dormant channels, silent
// blocks) against the slot-by-slot path, which computes every slot of every
// sample on its own. Test bit 1 (timers at every step) sends every block
// there and changes nothing else while the timers stand still: so the test
// song without its timer writes must come out the same either way.
TEST(Shortcuts, TheSampleLoopsEqualTheSlotBySlotPath) {
  constexpr std::uint64_t kSamples = 100'000;
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    std::vector<chip_test::SongWrite> song;
    for (chip_test::SongWrite w : chip_test::TestSong(kSamples, seed)) {
      if (w.reg >= 0x02 && w.reg <= 0x04) continue;
      if (w.reg == 0x08) w.value &= 0x40;  // NTS, no CSM
      song.push_back(w);
    }
    std::vector<std::int16_t> out[2];
    for (const bool slot_by_slot : {false, true}) {
      chip::Ym3812 chip;
      std::vector<std::int16_t>& x = out[slot_by_slot ? 1 : 0];
      x.resize(kSamples);
      std::size_t next = 0;
      std::uint64_t at = 0;
      while (at < kSamples) {
        while (next < song.size() && song[next].sample == at) {
          const chip_test::SongWrite& w = song[next++];
          chip.Write(w.reg, w.reg == 0x01 && slot_by_slot ? w.value | 0x02 : w.value);
        }
        const std::uint64_t stop = next < song.size() ? song[next].sample : kSamples;
        chip.Generate(x.data() + at, static_cast<std::size_t>(stop - at));
        at = stop;
      }
    }
    for (std::size_t i = 0; i < kSamples; ++i)
      ASSERT_EQ(out[0][i], out[1][i]) << "seed " << seed << " sample " << i;
  }
}

}  // namespace
