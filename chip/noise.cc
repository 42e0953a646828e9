// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/noise.h"

#include <array>

namespace chip {
namespace {

// The LFSR is linear: 18 * 2^k samples of steps are a fixed 23 x 23 bit
// matrix, stored as the image of each register bit.
using Matrix = std::array<std::uint32_t, 23>;

constexpr std::uint32_t Apply(const Matrix& m, std::uint32_t r) {
  std::uint32_t out = 0;
  for (unsigned i = 0; i < 23; ++i)
    out ^= m[i] & (0u - ((r >> i) & 1u));
  return out;
}

constexpr std::array<Matrix, 7> MakeJumps() {
  std::array<Matrix, 7> jumps{};
  for (unsigned i = 0; i < 23; ++i) {
    jumps[0][i] = NoiseSteps(NoiseSteps(1u << i, 9), 9);
  }
  for (unsigned k = 1; k < 7; ++k) {
    for (unsigned i = 0; i < 23; ++i)
      jumps[k][i] = Apply(jumps[k - 1], jumps[k - 1][i]);
  }
  return jumps;
}

// Each jump applied four register bits at a time: the image of every value
// of each nibble.
using NibbleTable = std::array<std::array<std::uint32_t, 16>, 6>;

constexpr std::array<NibbleTable, 7> MakeNibbleJumps() {
  const std::array<Matrix, 7> jumps = MakeJumps();
  std::array<NibbleTable, 7> tables{};
  for (unsigned k = 0; k < 7; ++k) {
    for (unsigned g = 0; g < 6; ++g) {
      for (unsigned v = 0; v < 16; ++v)
        tables[k][g][v] = Apply(jumps[k], (v << (4 * g)) & kNoiseMask);
    }
  }
  return tables;
}

constexpr std::array<NibbleTable, 7> kJumps = MakeNibbleJumps();

std::uint32_t Jump(const NibbleTable& t, std::uint32_t r) {
  std::uint32_t out = 0;
  for (unsigned g = 0; g < 6; ++g)
    out ^= t[g][(r >> (4 * g)) & 15u];
  return out;
}

}  // namespace

std::uint32_t NoiseAfter(std::uint32_t r, std::size_t n) {
  if (n == 0) return r;
  if (r == 0) {
    r = NoiseNextSample(r);
    --n;
  }
  for (unsigned k = 0; n != 0; ++k, n >>= 1) {
    if ((n & 1) != 0) r = Jump(kJumps[k], r);
  }
  return r;
}

}  // namespace chip
