// SPDX-License-Identifier: GPL-2.0-or-later
// Rhythm mode's noise and phase synthesis. The hi-hat (channel 7
// modulator), snare (channel 7 carrier) and top cymbal (channel 8 carrier)
// replace their phase with bits of the hi-hat's and cymbal's own phases and
// a noise bit; the bass drum and tom-tom are ordinary operators.
#pragma once

#include <cstdint>

#include "chip/noise.h"

namespace chip {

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
