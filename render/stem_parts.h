// SPDX-License-Identifier: GPL-2.0-or-later
// The stems of a mix: each channel's part of every sample, taken from the
// one chip that made the mix (its output taps), so that the stems add up to
// the mix exactly wherever the mix does not clip.
//
// The chip sends its DAC the clamped sum in a floating-point code with ten
// significant bits: above 511 the low bits of the sum are dropped, which no
// channel's part shows. That rounding (0 to -63) is shared out among the
// channels in proportion to the size of their parts, so each stem is its
// channel's part within a step of the DAC's code, and a part at the chip's
// floor (0 or -1: a keyed operator at the lowest level) takes no share and
// stays there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "chip/ym3812.h"
#include "engine/song.h"

namespace render {

// stems[c - 1] for channel c, one sample each for the samples of mix, with
// taps the chip's parts of those samples.
using StemBlocks = std::array<std::vector<std::int16_t>, kChannelCount>;

// Appends to each stem its part of every sample of mix.
void AppendStemParts(std::span<const std::int16_t> mix, std::span<const chip::ChannelTaps> taps,
                     StemBlocks& stems);

}  // namespace render
