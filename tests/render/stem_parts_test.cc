// SPDX-License-Identifier: GPL-2.0-or-later
// The stems' parts of a mix from the chip's taps: they add up to the DAC
// coded mix where it does not clip, each within the code's step of its
// channel's part; a part at the chip's floor stays as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chip/output.h"
#include "render/stem_parts.h"

namespace {

TEST(StemParts, AddUpToTheMixAndShareTheDacRounding) {
  const struct {
    const char* name;
    chip::ChannelTaps parts;
  } cases[] = {
      {"quiet: the sum is exact", {100, -40, 3, 0, 0, 0, 0, 0, 250}},
      {"loud: low bits dropped", {12'001, 3'003, -1, 0, 0, 777, 0, -2'345, 1'001}},
      {"loud and negative", {-12'001, -3'003, 0, -1, -9'999, 0, 0, 5, 1}},
      {"nine channels", {3'001, 3'003, 3'005, 3'007, 3'009, -3'011, 3'013, 3'015, 3'017}},
      {"a loud part cancelled", {20'000, -19'900, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t sum = 0;
    for (const std::int32_t p : c.parts)
      sum += p;
    const std::vector<std::int16_t> mix = {chip::DacValue(chip::Clamp16(sum))};
    render::StemBlocks stems;
    render::AppendStemParts(mix, std::vector<chip::ChannelTaps>{c.parts}, stems);
    std::int32_t stem_sum = 0;
    for (std::size_t ch = 0; ch < stems.size(); ++ch) {
      ASSERT_EQ(stems[ch].size(), 1u);
      const std::int32_t part = c.parts[ch];
      const std::int32_t stem = stems[ch][0];
      stem_sum += stem;
      if (std::abs(part) <= 1) {
        EXPECT_EQ(stem, part) << "channel " << ch + 1 << ": a part at the floor takes no share";
      } else {
        EXPECT_LE(std::abs(stem - part), 63) << "channel " << ch + 1;
        EXPECT_LE(stem, part) << "the DAC's code rounds down";
      }
    }
    EXPECT_EQ(stem_sum, mix[0]);
  }
}

TEST(StemParts, AppendBlockAfterBlock) {
  render::StemBlocks stems;
  const std::vector<chip::ChannelTaps> first = {{1'000, 0, 0, 0, 0, 0, 0, 0, 0},
                                                {2'000, 0, 0, 0, 0, 0, 0, 0, 7}};
  render::AppendStemParts(std::vector<std::int16_t>{chip::DacValue(1'000), chip::DacValue(2'007)},
                          first, stems);
  render::AppendStemParts(std::vector<std::int16_t>{5}, {{{0, 0, 0, 0, 0, 0, 0, 0, 5}}}, stems);
  // 2,007 goes to the DAC as 2,004: of the -3, channel 1 takes
  // -3 x 2,000 / 2,007 (-2 in whole steps) and channel 9 the rest.
  EXPECT_EQ(stems[0], (std::vector<std::int16_t>{1'000, 1'998, 0}));
  EXPECT_EQ(stems[8], (std::vector<std::int16_t>{0, 6, 5}));
  EXPECT_EQ(stems[4], (std::vector<std::int16_t>{0, 0, 0}));
}

}  // namespace
