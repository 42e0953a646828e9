// SPDX-License-Identifier: GPL-2.0-or-later
// The output tap per channel: each channel's part of every output sample's
// sum, before the clamp. The parts are what each channel gives alone, and
// they add up to the output wherever the output does not clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chip/output.h"
#include "chip/ym3812.h"
#include "song.h"

namespace {

using chip::ChannelTaps;
using chip_test::SongWrite;
using Output = chip::Ym3812::Output;
using Samples = std::vector<std::int16_t>;

constexpr std::uint8_t kOffsets[18] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                       0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
constexpr std::uint64_t kSamples = 30'000;

// Loud voices on all nine channels (channels 6-8's carriers are heard a
// sample late), FM and additive, with feedback, each channel keyed on and
// off in turn so that some samples have all nine at full level (and clip).
// With rhythm, channels 6-8 are the five drums, struck by BDh.
std::vector<SongWrite> NineChannels(bool rhythm) {
  std::vector<SongWrite> song;
  const auto add = [&song](std::uint64_t at, unsigned reg, unsigned value) {
    song.push_back({at, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value)});
  };
  add(0, 0x01, 0x20);
  for (int s = 0; s < 18; ++s) {
    const unsigned op = kOffsets[s];
    add(0, 0x20 + op, 0x21 + (s % 4));  // MULT 1-4, sustained
    add(0, 0x40 + op, s % 3 == 0 ? 0x08 : 0x00);
    add(0, 0x60 + op, 0xF4);
    add(0, 0x80 + op, 0x16);
    add(0, 0xE0 + op, s % 3 == 1 ? 0u : 2u);  // mostly the abs-sine, which adds up
  }
  for (unsigned c = 0; c < 9; ++c) {
    add(0, 0xC0 + c, (c == 1 || c == 5 ? 0x00 : 0x01) | (c % 8) << 1);
    const unsigned fnum = 0x150 + 0x31 * c;
    add(0, 0xA0 + c, fnum & 0xFF);
    add(0, 0xB0 + c, 4u << 2 | fnum >> 8);
  }
  if (rhythm) add(1, 0xBD, 0x20);
  for (unsigned c = 0; c < 9; ++c) {
    const std::uint64_t on = 200 + 500 * c;
    const unsigned fnum = 0x150 + 0x31 * c;
    if (rhythm && c >= 6) continue;
    for (std::uint64_t t = on; t < kSamples; t += 9000) {
      add(t, 0xB0 + c, 0x20 | 4u << 2 | fnum >> 8);
      add(t + 7000, 0xB0 + c, 4u << 2 | fnum >> 8);
    }
  }
  if (rhythm) {
    // BD, HH, SD, TOM, CY struck in turn, and all at once.
    const unsigned strikes[] = {0x10, 0x01, 0x08, 0x04, 0x02, 0x1F, 0x09, 0x16};
    std::uint64_t t = 300;
    for (int k = 0; t < kSamples; ++k, t += 1700) {
      add(t, 0xBD, 0x20);
      add(t + 1, 0xBD, 0x20 | strikes[k % 8]);
    }
  }
  std::stable_sort(song.begin(), song.end(),
                   [](const SongWrite& a, const SongWrite& b) { return a.sample < b.sample; });
  return song;
}

// The song with the keys of every channel but those of `channels` held
// off: their key-on bits cleared, and in BDh the drums of the others.
std::vector<SongWrite> Alone(std::vector<SongWrite> song, const std::vector<unsigned>& channels) {
  constexpr unsigned kDrums[9] = {0, 0, 0, 0, 0, 0, 0x10, 0x09, 0x06};
  const auto kept = [&channels](unsigned c) {
    return std::find(channels.begin(), channels.end(), c) != channels.end();
  };
  unsigned drums = 0;
  for (const unsigned c : channels)
    drums |= kDrums[c];
  for (SongWrite& w : song) {
    if (w.reg >= 0xB0 && w.reg <= 0xB8 && !kept(w.reg - 0xB0u)) w.value &= 0xDF;
    if (w.reg == 0xBD) w.value = static_cast<std::uint8_t>(w.value & (0xE0 | drums));
  }
  return song;
}

// Plays the song, at most `chunk` samples per call; with taps (not null)
// the parts per channel into *taps.
Samples Play(chip::Ym3812& chip, const std::vector<SongWrite>& song, std::size_t chunk,
             std::vector<ChannelTaps>* taps) {
  Samples out(kSamples);
  if (taps != nullptr) taps->assign(kSamples, ChannelTaps{});
  std::size_t next = 0;
  std::uint64_t at = 0;
  while (at < kSamples) {
    while (next < song.size() && song[next].sample == at) {
      chip.Write(song[next].reg, song[next].value);
      ++next;
    }
    std::uint64_t stop = std::min<std::uint64_t>(kSamples, at + chunk);
    if (next < song.size()) stop = std::min(stop, song[next].sample);
    chip.Generate(out.data() + at, static_cast<std::size_t>(stop - at),
                  taps != nullptr ? taps->data() + at : nullptr);
    at = stop;
  }
  return out;
}

std::int32_t Sum(const ChannelTaps& taps) {
  std::int32_t sum = 0;
  for (const std::int32_t part : taps)
    sum += part;
  return sum;
}

class ChannelTapsTest : public testing::TestWithParam<bool> {};

// In rhythm mode channels 7 and 8 share phase bits (the hi-hat and the
// cymbal read each other's), so they are heard alone together, and
// TheDrumsAreTheirChannelsParts tells them apart.
TEST_P(ChannelTapsTest, EachTapIsWhatItsChannelGivesAlone) {
  const bool rhythm = GetParam();
  const std::vector<SongWrite> song = NineChannels(rhythm);
  chip::Ym3812 chip;
  chip.SetOutput(Output::kLinear);
  std::vector<ChannelTaps> taps;
  Play(chip, song, 1 << 20, &taps);
  for (unsigned c = 0; c < 9; ++c) {
    const std::vector<unsigned> group =
        rhythm && c >= 7 ? std::vector<unsigned>{7, 8} : std::vector<unsigned>{c};
    if (rhythm && c == 8) break;
    chip::Ym3812 alone;
    alone.SetOutput(Output::kLinear);
    const Samples solo = Play(alone, Alone(song, group), 1 << 20, nullptr);
    std::size_t heard = 0;
    for (std::size_t i = 0; i < kSamples; ++i) {
      std::int32_t part = 0;
      for (const unsigned g : group)
        part += taps[i][g];
      ASSERT_EQ(part, solo[i]) << "channel " << c + 1 << " sample " << i;
      if (solo[i] > 1 || solo[i] < -1) ++heard;
    }
    EXPECT_GT(heard, kSamples / 4) << "channel " << c + 1 << " sounds";
  }
}

// The hi-hat and the snare drum are channel 7's part, the tom-tom and the
// top cymbal channel 8's, the bass drum channel 6's.
TEST(ChannelTaps, TheDrumsAreTheirChannelsParts) {
  const struct {
    unsigned drums;  // BDh bits
    unsigned channel;
  } cases[] = {{0x10, 6}, {0x01, 7}, {0x08, 7}, {0x09, 7}, {0x04, 8}, {0x02, 8}, {0x06, 8}};
  for (const auto& k : cases) {
    std::vector<SongWrite> song = Alone(NineChannels(true), {k.channel});
    for (SongWrite& w : song) {
      if (w.reg == 0xBD) w.value = static_cast<std::uint8_t>(w.value & (0xE0 | k.drums));
    }
    chip::Ym3812 chip;
    chip.SetOutput(Output::kLinear);
    std::vector<ChannelTaps> taps;
    const Samples out = Play(chip, song, 1 << 20, &taps);
    std::size_t heard = 0;
    for (std::size_t i = 0; i < kSamples; ++i) {
      for (unsigned c = 0; c < 9; ++c) {
        ASSERT_EQ(taps[i][c], c == k.channel ? out[i] : 0)
            << "drums " << k.drums << " channel " << c + 1 << " sample " << i;
      }
      if (out[i] > 1 || out[i] < -1) ++heard;
    }
    EXPECT_GT(heard, kSamples / 20) << "drums " << k.drums;
  }
}

TEST_P(ChannelTapsTest, TheTapsAddUpToTheOutputWhereItDoesNotClip) {
  const std::vector<SongWrite> song = NineChannels(GetParam());
  for (const Output output : {Output::kLinear, Output::kDac}) {
    chip::Ym3812 tapped;
    chip::Ym3812 plain;
    tapped.SetOutput(output);
    plain.SetOutput(output);
    std::vector<ChannelTaps> taps;
    const Samples out = Play(tapped, song, 1 << 20, &taps);
    EXPECT_TRUE(out == Play(plain, song, 1 << 20, nullptr)) << "the same samples";
    std::size_t clipped = 0;
    for (std::size_t i = 0; i < kSamples; ++i) {
      const std::int32_t sum = Sum(taps[i]);
      const std::int32_t clamped = chip::Clamp16(sum);
      if (clamped != sum) ++clipped;
      const std::int32_t expected = output == Output::kDac ? chip::DacValue(clamped) : clamped;
      ASSERT_EQ(out[i], expected) << "sample " << i;
    }
    // The song is loud enough to clip without rhythm, and is heard
    // unclipped most of the time.
    if (!GetParam()) {
      EXPECT_GT(clipped, 0u);
    }
    EXPECT_LT(clipped, kSamples / 2);
  }
}

TEST_P(ChannelTapsTest, TapsDoNotDependOnHowTheyAreAskedFor) {
  const std::vector<SongWrite> song = NineChannels(GetParam());
  chip::Ym3812 whole;
  std::vector<ChannelTaps> expected;
  Play(whole, song, 1 << 20, &expected);
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{37}}) {
    chip::Ym3812 chip;
    std::vector<ChannelTaps> taps;
    Play(chip, song, chunk, &taps);
    for (std::size_t i = 0; i < kSamples; ++i)
      ASSERT_EQ(taps[i], expected[i]) << "chunk " << chunk << " sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Songs, ChannelTapsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& rhythm) {
                           return std::string(rhythm.param ? "Rhythm" : "Melodic");
                         });

// Rhythm mode switched on and off mid-sample (so that for a sample or two
// the slots of channels 6-8 are in both modes, rendered slot by slot), and
// a test bit on for a while: the taps still add up to the output, and the
// samples are those without taps.
TEST(ChannelTaps, TheTapsAddUpWhereTheChipRendersSlotBySlot) {
  std::vector<SongWrite> song = NineChannels(false);
  chip::Ym3812 tapped;
  chip::Ym3812 plain;
  tapped.SetOutput(Output::kLinear);
  plain.SetOutput(Output::kLinear);
  Samples out(kSamples);
  Samples expected(kSamples);
  std::vector<ChannelTaps> taps(kSamples);
  std::size_t next = 0;
  for (std::size_t at = 0; at < kSamples; at += 100) {
    for (chip::Ym3812* chip : {&tapped, &plain}) {
      for (std::size_t k = next; k < song.size() && song[k].sample < at + 100; ++k) {
        if (song[k].sample >= at) chip->Write(song[k].reg, song[k].value);
      }
      if (at % 2000 == 1000) chip->WriteAt(0xBD, (at / 2000) % 2 == 0 ? 0x20 : 0x00, 60);
      if (at == 15000) chip->WriteAt(0x01, 0x28, 30);  // tremolo and vibrato at every sample
      if (at == 17000) chip->WriteAt(0x01, 0x20, 30);
    }
    while (next < song.size() && song[next].sample < at + 100)
      ++next;
    tapped.Generate(&out[at], 100, &taps[at]);
    plain.Generate(&expected[at], 100);
  }
  EXPECT_TRUE(out == expected) << "the same samples";
  for (std::size_t i = 0; i < kSamples; ++i)
    ASSERT_EQ(chip::Clamp16(Sum(taps[i])), out[i]) << "sample " << i;
}

// Between calls with taps, one without: the carriers of channels 6-8 that it
// leaves to the next sample's word are not known by channel, but the parts
// still add up to the sum.
TEST(ChannelTaps, AfterACallWithoutTapsTheTapsStillAddUp) {
  const std::vector<SongWrite> song = NineChannels(false);
  chip::Ym3812 chip;
  chip.SetOutput(Output::kLinear);
  chip::Ym3812 plain = chip;
  const Samples expected = Play(plain, song, 1 << 20, nullptr);
  Samples out(kSamples);
  std::vector<ChannelTaps> taps(kSamples);
  std::size_t next = 0;
  for (std::size_t at = 0; at < kSamples; ++at) {
    while (next < song.size() && song[next].sample == at) {
      chip.Write(song[next].reg, song[next].value);
      ++next;
    }
    chip.Generate(&out[at], 1, at % 3 == 0 ? nullptr : &taps[at]);
  }
  EXPECT_TRUE(out == expected) << "the same samples";
  for (std::size_t i = 0; i < kSamples; ++i) {
    if (i % 3 != 0) {
      ASSERT_EQ(chip::Clamp16(Sum(taps[i])), out[i]) << "sample " << i;
    }
  }
}

}  // namespace
