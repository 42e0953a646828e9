// Rhythm mode's noise and phase synthesis. The hi-hat (channel 7
// modulator), snare (channel 7 carrier) and top cymbal (channel 8 carrier)
// replace their phase with bits of the hi-hat's and cymbal's own phases and
// a noise bit; the bass drum and tom-tom are ordinary operators.
#pragma once

#include <cstdint>

namespace chip {

// The noise source: a 23-bit LFSR, x^23 + x^9 + 1, shifted left once per
// slot (18 times a sample); its output is bit 22. A zero register shifts in
// a one, so the all-zero state after reset starts the sequence.
inline constexpr std::uint32_t kNoiseMask = (1u << 23) - 1;
inline constexpr unsigned kNoiseStepsPerSample = 18;

// k steps (1..9) at once: the k new bits are each bit 22 XOR bit 8 of the
// register k - 1 steps before, all of which are still old bits.
inline std::uint32_t NoiseSteps(std::uint32_t r, unsigned k) {
  const std::uint32_t fresh = ((r >> (23 - k)) ^ (r >> (9 - k))) & ((1u << k) - 1);
  return ((r << k) | fresh) & kNoiseMask;
}
// The register one sample later.
inline std::uint32_t NoiseNextSample(std::uint32_t r) {
  if (r == 0) return NoiseSteps(NoiseSteps(1, 8), 9);
  return NoiseSteps(NoiseSteps(r, 9), 9);
}
// The noise bit seen by the hi-hat (slot 13) and snare (slot 16) in a
// sample that starts with register r: bit 22 after 13 and 16 steps.
inline unsigned HiHatNoise(std::uint32_t r) {
  return (r >> 9) & 1u;
}
inline unsigned SnareNoise(std::uint32_t r) {
  return (r >> 6) & 1u;
}

// h: the hi-hat operator's own 10-bit phase; t: the cymbal's.
inline unsigned RhythmBit(unsigned h, unsigned t) {
  return (((h >> 2) ^ (h >> 7)) | ((h >> 3) ^ (t >> 5)) | ((t >> 3) ^ (t >> 5))) & 1u;
}
inline unsigned HiHatPhase(unsigned h, unsigned t, unsigned noise) {
  const unsigned r = RhythmBit(h, t);
  return r << 9 | ((r ^ noise) != 0 ? 0xD0u : 0x34u);
}
inline unsigned SnarePhase(unsigned h, unsigned noise) {
  const unsigned h8 = (h >> 8) & 1u;
  return h8 << 9 | (h8 ^ noise) << 8;
}
// The YM3812 sets bit 8 of the cymbal's phase (its OPL3 successor bit 7).
inline unsigned CymbalPhase(unsigned h, unsigned t) {
  return RhythmBit(h, t) << 9 | 0x100u;
}

}  // namespace chip
