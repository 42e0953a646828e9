// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/stem_parts.h"

#include <cstdlib>

#include "chip/output.h"

namespace render {
namespace {

// A part no larger than this is the chip's floor, not a sound.
constexpr std::int32_t kFloor = 1;

std::int16_t ToSample(std::int32_t v) {
  return static_cast<std::int16_t>(chip::Clamp16(v));
}

}  // namespace

void AppendStemParts(std::span<const std::int16_t> mix, std::span<const chip::ChannelTaps> taps,
                     StemBlocks& stems) {
  const std::size_t first = stems[0].size();
  std::array<std::int16_t*, kChannelCount> out{};
  for (std::size_t c = 0; c < stems.size(); ++c) {
    stems[c].resize(first + mix.size());
    out[c] = stems[c].data() + first;
  }
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const chip::ChannelTaps& parts = taps[i];
    std::int32_t sum = 0;
    std::int32_t weight = 0;
    for (const std::int32_t part : parts) {
      sum += part;
      if (std::abs(part) > kFloor) weight += std::abs(part);
    }
    // What the DAC's code dropped of the clamped sum (0 below 512, where
    // the sum is exact).
    const std::int32_t rounding = mix[i] - chip::Clamp16(sum);
    if (rounding == 0) {
      for (std::size_t c = 0; c < parts.size(); ++c)
        out[c][i] = ToSample(parts[c]);
      continue;
    }
    // Channel c takes the rounding's share of the weights up to and
    // including its own, less what those before it took: the shares add up
    // to the whole rounding, and a part without weight takes none. (At most
    // 63 x 9 x 2^15 fits in 32 bits.)
    std::int32_t weight_so_far = 0;
    std::int32_t taken = 0;
    for (std::size_t c = 0; c < parts.size(); ++c) {
      std::int32_t share = 0;
      if (std::abs(parts[c]) > kFloor) {
        weight_so_far += std::abs(parts[c]);
        const std::int32_t upto = rounding * weight_so_far / weight;
        share = upto - taken;
        taken = upto;
      }
      out[c][i] = ToSample(parts[c] + share);
    }
  }
}

}  // namespace render
