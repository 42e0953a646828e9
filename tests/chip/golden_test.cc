// SPDX-License-Identifier: GPL-2.0-or-later
// Golden renders: the exact samples of the reference streams, the benchmark
// streams and the test songs, in both output modes, pinned as a hash and a
// sample count. The constants were first recorded from the chip as it stood
// before any work on its speed, and recorded once more, deliberately, when
// the chip took the die's timing inside a sample (writes reaching each slot
// in the die's slot order, the counters counting the die's passes, slots
// 15-17 heard in the next word, the key-on sample heard at its old level),
// which recording C of tests/chip/die/ pins sample for sample, and once
// more when the chip took the die's ways that random streams found (rhythm
// mode switched slot by slot and read by the sum as it adds each slot,
// channels 7 and 8's feedback memory kept through rhythm mode, the
// connection of channels 0-2 read by their modulators): of these streams
// only the test songs, which switch rhythm mode with channels 6-8
// sounding, changed. A change to the sample loops must keep every one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "bench/chip/streams.h"
#include "song.h"
#include "tests/support/reference_streams.h"

namespace {

using Output = chip::Ym3812::Output;
using Samples = std::vector<std::int16_t>;

struct Golden {
  std::uint64_t samples;
  std::uint64_t hash;
};

// FNV-1a, 64 bits, over the samples as little-endian 16-bit words.
std::uint64_t Fnv1a64(const Samples& x) {
  std::uint64_t h = 0xCBF29CE484222325u;
  for (const std::int16_t v : x) {
    const auto u = static_cast<std::uint16_t>(v);
    h = (h ^ (u & 0xFFu)) * 0x100000001B3u;
    h = (h ^ (u >> 8)) * 0x100000001B3u;
  }
  return h;
}

std::string Hex(std::uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(v));
  return text;
}

void ExpectGolden(const std::string& name, const Samples& x, const Golden& golden) {
  EXPECT_EQ(x.size(), golden.samples) << name;
  EXPECT_EQ(Fnv1a64(x), golden.hash)
      << name << ": hash " << Hex(Fnv1a64(x)) << ", " << x.size() << " samples";
}

using qm_test::RenderReference;

Samples RenderStream(const bench::Stream& stream, Output output) {
  chip::Ym3812 chip;
  chip.SetOutput(output);
  Samples out;
  bench::Play(stream, chip, out);
  return out;
}

// The test song as the determinism test plays it: writes at their samples
// (with at_clocks, by WriteAt() at clocks that vary from write to write),
// at most `chunk` samples per call.
Samples RenderSong(std::uint64_t samples, std::uint32_t seed, std::size_t chunk, Output output,
                   bool at_clocks = false) {
  const std::vector<chip_test::SongWrite> song = chip_test::TestSong(samples, seed);
  chip::Ym3812 chip;
  chip.SetOutput(output);
  Samples out(samples);
  std::size_t next = 0;
  std::uint64_t at = 0;
  while (at < samples) {
    while (next < song.size() && song[next].sample == at) {
      if (at_clocks) {
        chip.WriteAt(song[next].reg, song[next].value, static_cast<int>(next * 29 % 72));
      } else {
        chip.Write(song[next].reg, song[next].value);
      }
      ++next;
    }
    std::uint64_t stop = samples;
    if (next < song.size() && song[next].sample < stop) stop = song[next].sample;
    if (stop > at + chunk) stop = at + chunk;
    chip.Generate(out.data() + at, static_cast<std::size_t>(stop - at));
    at = stop;
  }
  return out;
}

struct VgmGolden {
  const char* stream;
  Golden dac;
  Golden linear;
};

const VgmGolden kVgm[] = {
    {"attack_decay", {59659, 0xC089CF477BADA8E3u}, {59659, 0xB1C114D871631790u}},
    {"bassdrum_tom", {57173, 0x91C74AB256989C10u}, {57173, 0x8A4B3D80DBED80F2u}},
    {"fm", {58664, 0xF14808DC3288616Eu}, {58664, 0x6FF3A2BC4FC26061u}},
    {"levels", {52201, 0x6C9053A9AB57664Fu}, {52201, 0xC68B9B48A87D81C2u}},
    {"pitch", {54687, 0xEC5C4F66594F3590u}, {54687, 0x5C5E7903BCDCE890u}},
    {"tremolo", {57173, 0xBE2472A533A0AAE6u}, {57173, 0x6EB308CCFA7D919Eu}},
    {"waves", {59659, 0xF1BCC8DB705F1A30u}, {59659, 0x4FB96B635B104B91u}},
};

TEST(Golden, ReferenceStreams) {
  for (const VgmGolden& g : kVgm) {
    ExpectGolden(std::string(g.stream) + " dac", RenderReference(g.stream, Output::kDac), g.dac);
    ExpectGolden(std::string(g.stream) + " linear", RenderReference(g.stream, Output::kLinear),
                 g.linear);
  }
}

TEST(Golden, BenchmarkStreams) {
  const struct {
    const char* name;
    bench::Stream stream;
    Golden dac;
    Golden linear;
  } streams[] = {
      {"busy",
       bench::BusyMelodic(20.0),
       {994318, 0x722C3AAA1D7D8C08u},
       {994318, 0x88FA0F1586DAEFB0u}},
      {"rhythm", bench::Rhythm(20.0), {994318, 0xCA9A7180B16A14C8u}, {994318, 0x484CB41C32ABAC0Eu}},
      {"idle", bench::Idle(25.0), {1242897, 0x65C946E6761249B5u}, {1242897, 0xBD3954FC4A131CD8u}},
  };
  for (const auto& s : streams) {
    ExpectGolden(std::string(s.name) + " dac", RenderStream(s.stream, Output::kDac), s.dac);
    ExpectGolden(std::string(s.name) + " linear", RenderStream(s.stream, Output::kLinear),
                 s.linear);
  }
}

TEST(Golden, TestSongs) {
  // Rhythm mode, CSM, every waveform and connection, key changes at once
  // and one sample apart; chunks of 1 and 37 samples take the short blocks.
  const struct {
    std::uint32_t seed;
    std::size_t chunk;
    bool at_clocks;
    Golden dac;
    Golden linear;
  } songs[] = {
      {1, 1 << 20, false, {400000, 0xD7CF08D9D2EB6BBAu}, {400000, 0x66B056EDC4754404u}},
      {2, 1 << 20, false, {400000, 0xDD4B41BBD835C5E4u}, {400000, 0x1C4C7948311776D2u}},
      {3, 37, false, {400000, 0xC379ABB70EE39E9Bu}, {400000, 0x20D55B8FB46D9107u}},
      {7, 1, false, {400000, 0xFFDD5067FB31BFEDu}, {400000, 0x23812ABFC90F8A31u}},
      {2, 37, true, {400000, 0x57725ECD6D5D2DB8u}, {400000, 0xBE4526BC293385C5u}},
  };
  constexpr std::uint64_t kSamples = 400'000;
  for (const auto& s : songs) {
    const std::string name = "song " + std::to_string(s.seed) + (s.at_clocks ? " at clocks" : "");
    ExpectGolden(name + " dac", RenderSong(kSamples, s.seed, s.chunk, Output::kDac, s.at_clocks),
                 s.dac);
    ExpectGolden(name + " linear",
                 RenderSong(kSamples, s.seed, s.chunk, Output::kLinear, s.at_clocks), s.linear);
  }
}

}  // namespace
