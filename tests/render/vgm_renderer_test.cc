// SPDX-License-Identifier: GPL-2.0-or-later
// Rendering a VGM log under the timing rule: a write at VGM time t lands
// just before chip sample floor(t * 3,579,545 / (72 * 44,100)).
#include <gtest/gtest.h>

#include <vector>

#include "render/vgm_renderer.h"

namespace {

using Samples = std::vector<std::int16_t>;

TEST(VgmTiming, ChipSampleOfAVgmTime) {
  const struct {
    std::uint64_t t;
    std::uint64_t sample;
  } cases[] = {{0, 0},
               {1, 1},
               {8, 9},
               {882, 994},
               {44'100, 49'715},
               {441'000, 497'159},
               {0xFFFF'FFFF, 4'841'908'763}};
  for (const auto& c : cases)
    EXPECT_EQ(render::ChipSampleAt(c.t, 3'579'545), c.sample) << c.t;
}

// Channel 0's carrier as a plain sine, one phase step a sample, keyed at
// `key_on`; writes given in VGM time.
render::VgmLog SineLog(std::uint64_t key_on, std::uint32_t total) {
  render::VgmLog log;
  log.version = 0x151;
  log.clock_hz = 3'579'545;
  log.total_samples = total;
  const std::pair<std::uint8_t, std::uint8_t> setup[] = {{0x01, 0x20}, {0xC0, 0x01}, {0x40, 0x3F},
                                                         {0xE0, 0x01}, {0x23, 0x21}, {0x63, 0xF0},
                                                         {0x83, 0x0F}, {0xA0, 0x00}};
  for (const auto& [reg, value] : setup)
    log.writes.push_back({0, reg, value});
  log.writes.push_back({key_on, 0xB0, 0x26});  // key on, block 1, F 200h
  return log;
}

TEST(VgmRenderer, AWriteLandsBeforeItsSample) {
  for (std::uint64_t t : {1u, 882u, 1000u, 4410u}) {
    const render::VgmLog log = SineLog(t, 8820);
    render::VgmRenderer renderer(log, chip::Ym3812::Output::kLinear);
    Samples out(renderer.TotalSamples());
    renderer.Render(out);
    const std::uint64_t s = render::ChipSampleAt(t, log.clock_hz);
    for (std::uint64_t i = 0; i <= s; ++i)
      ASSERT_EQ(out[i], 0) << "t " << t << " sample " << i;
    EXPECT_EQ(out[s + 1], 37) << "the sample after the key-on sample, at phase 1 (t " << t << ")";
  }
}

TEST(VgmRenderer, LastsTheHeadersTotal) {
  const render::VgmLog log = SineLog(100, 44'100);
  render::VgmRenderer renderer(log);
  EXPECT_EQ(renderer.TotalSamples(), 49'715u);
  Samples out(100'000);
  EXPECT_EQ(renderer.Render(out), 49'715u);
  EXPECT_EQ(renderer.Render(out), 0u) << "at the end";
}

TEST(VgmRenderer, WritesAtOneInstantLandTogether) {
  // Key off and on at the same time: the chip sees the key on throughout.
  render::VgmLog log = SineLog(100, 8820);
  render::VgmLog toggled = log;
  toggled.writes.push_back({2000, 0xB0, 0x06});
  toggled.writes.push_back({2000, 0xB0, 0x26});
  render::VgmRenderer a(log);
  render::VgmRenderer b(toggled);
  Samples x(a.TotalSamples());
  Samples y(b.TotalSamples());
  a.Render(x);
  b.Render(y);
  EXPECT_EQ(x, y);
}

TEST(VgmRenderer, ChunkSizeDoesNotMatter) {
  const render::VgmLog log = SineLog(777, 20'000);
  render::VgmRenderer whole(log);
  Samples x(whole.TotalSamples());
  whole.Render(x);
  render::VgmRenderer pieces(log);
  Samples y;
  Samples chunk(333);
  while (const std::size_t n = pieces.Render(chunk))
    y.insert(y.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  EXPECT_EQ(x, y);
}

}  // namespace
