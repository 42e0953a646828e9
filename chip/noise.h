// SPDX-License-Identifier: GPL-2.0-or-later
// The noise source of rhythm mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chip {

// The noise source: a 23-bit LFSR, x^23 + x^9 + 1, shifted left once per
// slot (18 times a sample); its output is bit 22. A zero register shifts in
// a one, so the all-zero state after reset starts the sequence.
inline constexpr std::uint32_t kNoiseMask = (1u << 23) - 1;
inline constexpr unsigned kNoiseStepsPerSample = 18;

// k steps (1..9) at once: the k new bits are each bit 22 XOR bit 8 of the
// register k - 1 steps before, all of which are still old bits.
constexpr std::uint32_t NoiseSteps(std::uint32_t r, unsigned k) {
  const std::uint32_t fresh = ((r >> (23 - k)) ^ (r >> (9 - k))) & ((1u << k) - 1);
  return ((r << k) | fresh) & kNoiseMask;
}
// The register one sample later.
constexpr std::uint32_t NoiseNextSample(std::uint32_t r) {
  if (r == 0) return NoiseSteps(NoiseSteps(1, 8), 9);
  return NoiseSteps(NoiseSteps(r, 9), 9);
}
// The register k steps later.
constexpr std::uint32_t NoiseStepsAhead(std::uint32_t r, unsigned k) {
  if (k > 0 && r == 0) {
    r = 1;
    --k;
  }
  for (; k > 0; k -= k < 9 ? k : 9)
    r = NoiseSteps(r, k < 9 ? k : 9);
  return r;
}
// The register one step earlier, on the LFSR's cycle (the zero state, which
// only a reset makes, comes before nothing: it is its own).
constexpr std::uint32_t NoiseStepBack(std::uint32_t r) {
  const std::uint32_t old_low = r >> 1;  // bits 0-21 of the register before
  const std::uint32_t old_bit22 = (r ^ (old_low >> 8)) & 1u;
  return old_low | old_bit22 << 22;
}

// The noise bit seen by the hi-hat (slot 13) and snare (slot 16) in a
// sample that starts with register r: bit 22 after 13 and 16 steps.
inline unsigned HiHatNoise(std::uint32_t r) {
  return (r >> 9) & 1u;
}
inline unsigned SnareNoise(std::uint32_t r) {
  return (r >> 6) & 1u;
}

// The register n samples later (n < 128), in a few matrix steps.
std::uint32_t NoiseAfter(std::uint32_t r, std::size_t n);

}  // namespace chip
