// Golden renders: the exact samples of the reference streams, the benchmark
// streams and the test songs, in both output modes, pinned as a hash and a
// sample count. The constants were recorded from the chip as it stood before
// any work on its speed; a change to the sample loops must keep every one.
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

// The test song as the determinism test plays it: writes at their samples,
// at most `chunk` samples per call.
Samples RenderSong(std::uint64_t samples, std::uint32_t seed, std::size_t chunk, Output output) {
  const std::vector<chip_test::SongWrite> song = chip_test::TestSong(samples, seed);
  chip::Ym3812 chip;
  chip.SetOutput(output);
  Samples out(samples);
  std::size_t next = 0;
  std::uint64_t at = 0;
  while (at < samples) {
    while (next < song.size() && song[next].sample == at) {
      chip.Write(song[next].reg, song[next].value);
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
    {"attack_decay", {59659, 0x24F5E05E0F9CB131u}, {59659, 0x1F5C52252631DC4Du}},
    {"bassdrum_tom", {57173, 0x9784E67CC823AC4Eu}, {57173, 0xFB7AB459408919C2u}},
    {"fm", {58664, 0x8991EE4307B14BC8u}, {58664, 0xFA5AA7F329AFA32Du}},
    {"levels", {52201, 0x557BE8EC44CCE467u}, {52201, 0x8F59F7D4B7C67F1Au}},
    {"pitch", {54687, 0xD8AF368B3A9D399Fu}, {54687, 0xA1314DE8487DF157u}},
    {"tremolo", {57173, 0x95694E4BE2E09403u}, {57173, 0x5A5D20DE4CAAA04Cu}},
    {"waves", {59659, 0x53CABC876F89DF1Cu}, {59659, 0x731D4EBB164146E7u}},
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
       {994318, 0xFB893EA10BF88DEBu},
       {994318, 0x792640DB531A43B1u}},
      {"rhythm", bench::Rhythm(20.0), {994318, 0xFC743491F985B64Cu}, {994318, 0x41C185D055351EA7u}},
      {"idle", bench::Idle(25.0), {1242897, 0xFCEB7AD4E6620E7Cu}, {1242897, 0x7C79EC23DEFB2AA1u}},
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
    Golden dac;
    Golden linear;
  } songs[] = {
      {1, 1 << 20, {400000, 0x73AF12F52A8CB003u}, {400000, 0xF72D227AE6495318u}},
      {2, 1 << 20, {400000, 0xABE0621E26CD5646u}, {400000, 0xCF56B0D363C4BB36u}},
      {3, 37, {400000, 0x0106524568543668u}, {400000, 0x6F5BB8C4CFA6A73Bu}},
      {7, 1, {400000, 0x390878F8657469DCu}, {400000, 0x51BD1D2209E143F7u}},
  };
  constexpr std::uint64_t kSamples = 400'000;
  for (const auto& s : songs) {
    const std::string name = "song " + std::to_string(s.seed);
    ExpectGolden(name + " dac", RenderSong(kSamples, s.seed, s.chunk, Output::kDac), s.dac);
    ExpectGolden(name + " linear", RenderSong(kSamples, s.seed, s.chunk, Output::kLinear),
                 s.linear);
  }
}

}  // namespace
