// SPDX-License-Identifier: GPL-2.0-or-later
// The chip is a deterministic value: the same writes give the same samples,
// however the samples are asked for; a copy is a save-state; Reset() is the
// power-on state.
#include <gtest/gtest.h>

#include <vector>

#include "chip/ym3812.h"
#include "song.h"

namespace {

using Samples = std::vector<std::int16_t>;
constexpr std::uint64_t kSongSamples = 400'000;  // 8 s

// How the writes reach the chip: Write(), or WriteAt() at a clock that
// varies from write to write (so that they reach their slots over up to
// four samples).
enum class Timing { kWrite, kAtClocks };

// Plays song[from_write..] from the chip's present sample up to `until`,
// asking for at most `chunk` samples at a time.
Samples Play(chip::Ym3812& chip, const std::vector<chip_test::SongWrite>& song, std::uint64_t until,
             std::size_t chunk, Timing timing = Timing::kWrite) {
  Samples out;
  std::size_t next = 0;
  while (next < song.size() && song[next].sample < chip.SamplesGenerated())
    ++next;
  while (chip.SamplesGenerated() < until) {
    while (next < song.size() && song[next].sample == chip.SamplesGenerated()) {
      if (timing == Timing::kWrite) {
        chip.Write(song[next].reg, song[next].value);
      } else {
        chip.WriteAt(song[next].reg, song[next].value, static_cast<int>(next * 29 % 72));
      }
      ++next;
    }
    std::uint64_t stop = until;
    if (next < song.size()) stop = std::min(stop, song[next].sample);
    stop = std::min(stop, chip.SamplesGenerated() + chunk);
    const std::size_t n = static_cast<std::size_t>(stop - chip.SamplesGenerated());
    const std::size_t at = out.size();
    out.resize(at + n);
    chip.Generate(out.data() + at, n);
  }
  return out;
}

TEST(Determinism, SameWritesGiveTheSameSamples) {
  const auto song = chip_test::TestSong(kSongSamples, 7);
  chip::Ym3812 a;
  chip::Ym3812 b;
  const Samples x = Play(a, song, kSongSamples, 100000);
  EXPECT_EQ(x, Play(b, song, kSongSamples, 100000));
  EXPECT_NE(std::count(x.begin(), x.end(), 0), static_cast<std::ptrdiff_t>(x.size()))
      << "the song sounds";
}

TEST(Determinism, SamplesDoNotDependOnHowTheyAreAskedFor) {
  // One sample per call takes every short-block path of the chip; with the
  // writes at their clocks, also with writes on their way to their slots.
  for (Timing timing : {Timing::kWrite, Timing::kAtClocks}) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const auto song = chip_test::TestSong(kSongSamples / 4, seed);
      chip::Ym3812 whole;
      chip::Ym3812 single;
      chip::Ym3812 odd;
      const Samples x = Play(whole, song, kSongSamples / 4, 1 << 20, timing);
      EXPECT_EQ(Play(single, song, kSongSamples / 4, 1, timing), x) << "seed " << seed;
      EXPECT_EQ(Play(odd, song, kSongSamples / 4, 37, timing), x) << "seed " << seed;
    }
  }
}

TEST(Determinism, WritesAtTheirClocksAreNotWritesBetweenSamples) {
  const auto song = chip_test::TestSong(kSongSamples / 4, 2);
  chip::Ym3812 between;
  chip::Ym3812 at_clocks;
  EXPECT_NE(Play(between, song, kSongSamples / 4, 4096),
            Play(at_clocks, song, kSongSamples / 4, 4096, Timing::kAtClocks));
}

TEST(Determinism, ACopyContinuesIdentically) {
  const auto song = chip_test::TestSong(kSongSamples, 11);
  for (Timing timing : {Timing::kWrite, Timing::kAtClocks}) {
    chip::Ym3812 chip;
    for (std::uint64_t at : {12'345u, 100'000u, 250'001u}) {
      Play(chip, song, at, 4096, timing);
      chip::Ym3812 copy = chip;
      const Samples a = Play(chip, song, at + 30'000, 4096, timing);
      const Samples b = Play(copy, song, at + 30'000, 4096, timing);
      EXPECT_EQ(a, b) << "copied at " << at;
      EXPECT_EQ(copy.ReadStatus(), chip.ReadStatus());
    }
  }
  // A copy taken with writes still on their way to some of their slots.
  chip::Ym3812 chip;
  chip.Write(0x20, 0x21);
  chip.Write(0x60, 0xF0);
  chip.Write(0xC0, 0x01);
  chip.WriteAt(0xB0, 0x31, 71);  // the modulator sees it three samples on
  chip::Ym3812 copy = chip;
  Samples a(16), b(16);
  chip.Generate(a.data(), a.size());
  copy.Generate(b.data(), b.size());
  EXPECT_EQ(a, b);
  EXPECT_NE(std::count(a.begin(), a.end(), 0), 16) << "the note sounds";
}

TEST(Determinism, ResetIsThePowerOnState) {
  const auto song = chip_test::TestSong(kSongSamples / 4, 5);
  chip::Ym3812 fresh;
  const Samples x = Play(fresh, song, kSongSamples / 4, 4096);
  chip::Ym3812 used;
  Play(used, chip_test::TestSong(kSongSamples / 4, 6), kSongSamples / 4, 4096);
  used.WriteAt(0x40, 0x3F, 60);  // on its way at the reset: lost
  used.Reset();
  EXPECT_EQ(used.ReadStatus(), 0x06);
  for (int r = 0; r < 256; ++r)
    EXPECT_EQ(used.Register(static_cast<std::uint8_t>(r)), 0) << r;
  EXPECT_EQ(Play(used, song, kSongSamples / 4, 4096), x);
}

}  // namespace
