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

// Plays song[from_write..] from the chip's present sample up to `until`,
// asking for at most `chunk` samples at a time.
Samples Play(chip::Ym3812& chip, const std::vector<chip_test::SongWrite>& song, std::uint64_t until,
             std::size_t chunk) {
  Samples out;
  std::size_t next = 0;
  while (next < song.size() && song[next].sample < chip.SamplesGenerated())
    ++next;
  while (chip.SamplesGenerated() < until) {
    while (next < song.size() && song[next].sample == chip.SamplesGenerated()) {
      chip.Write(song[next].reg, song[next].value);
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
  // One sample per call takes every short-block path of the chip.
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const auto song = chip_test::TestSong(kSongSamples / 4, seed);
    chip::Ym3812 whole;
    chip::Ym3812 single;
    chip::Ym3812 odd;
    const Samples x = Play(whole, song, kSongSamples / 4, 1 << 20);
    EXPECT_EQ(Play(single, song, kSongSamples / 4, 1), x) << "seed " << seed;
    EXPECT_EQ(Play(odd, song, kSongSamples / 4, 37), x) << "seed " << seed;
  }
}

TEST(Determinism, ACopyContinuesIdentically) {
  const auto song = chip_test::TestSong(kSongSamples, 11);
  chip::Ym3812 chip;
  for (std::uint64_t at : {12'345u, 100'000u, 250'001u}) {
    Play(chip, song, at, 4096);
    chip::Ym3812 copy = chip;
    const Samples a = Play(chip, song, at + 30'000, 4096);
    const Samples b = Play(copy, song, at + 30'000, 4096);
    EXPECT_EQ(a, b) << "copied at " << at;
    EXPECT_EQ(copy.ReadStatus(), chip.ReadStatus());
  }
}

TEST(Determinism, ResetIsThePowerOnState) {
  const auto song = chip_test::TestSong(kSongSamples / 4, 5);
  chip::Ym3812 fresh;
  const Samples x = Play(fresh, song, kSongSamples / 4, 4096);
  chip::Ym3812 used;
  Play(used, chip_test::TestSong(kSongSamples / 4, 6), kSongSamples / 4, 4096);
  used.Reset();
  EXPECT_EQ(used.ReadStatus(), 0x06);
  for (int r = 0; r < 256; ++r)
    EXPECT_EQ(used.Register(static_cast<std::uint8_t>(r)), 0) << r;
  EXPECT_EQ(Play(used, song, kSongSamples / 4, 4096), x);
}

}  // namespace
