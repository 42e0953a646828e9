// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/envelope.h"

#include <bit>

namespace chip {
namespace {

// Extra steps of the fast rates (high four bits 12..15), by the rate's low
// two bits and the clock counter's low two bits.
constexpr std::uint8_t kFastExtra[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};

constexpr std::uint8_t Step(bool odd, unsigned shift, unsigned counter_lo, unsigned rate) {
  if (rate == 0) return 0;
  const unsigned hi = rate >> 2;
  const unsigned lo = rate & 3;
  if (hi < 12) {
    // One step on the odd samples where the counter's trailing zeros
    // match the rate; the low bits add steps at two further positions.
    if (!odd) return 0;
    const unsigned t = hi + shift;
    if (t == 12) return 1;
    if (t == 13) return (lo >> 1) & 1;
    if (t == 14) return lo & 1;
    return 0;
  }
  unsigned s = (hi & 3) + kFastExtra[lo][counter_lo];
  if (s > 3) s = 3;
  if (s == 0) s = odd ? 1 : 0;
  return static_cast<std::uint8_t>(s);
}

constexpr std::array<std::array<std::uint8_t, 64>, kEgPhases> MakeSteps() {
  std::array<std::array<std::uint8_t, 64>, kEgPhases> table{};
  for (unsigned lo = 0; lo < 4; ++lo) {
    for (unsigned shift = 0; shift < 14; ++shift) {
      for (unsigned odd = 0; odd < 2; ++odd) {
        const unsigned phase = odd + 2 * shift + 28 * lo;
        for (unsigned rate = 0; rate < 64; ++rate)
          table[phase][rate] = Step(odd != 0, shift, lo, rate);
      }
    }
  }
  return table;
}

}  // namespace

constexpr std::array<std::array<std::uint8_t, 64>, kEgPhases> kEgStep = MakeSteps();

}  // namespace chip
