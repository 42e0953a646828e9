// SPDX-License-Identifier: GPL-2.0-or-later
// The phase generator's arithmetic: increments from F-number, block and
// multiple, the vibrato offset, and the key scale level that follows the
// pitch. Phases are 19-bit accumulators in 10.9 fixed point: the top ten
// bits index one waveform period of 1024 steps.
#pragma once

#include <cstdint>

#include "chip/tables.h"

namespace chip {

inline constexpr std::uint32_t kPhaseMask = (1u << 19) - 1;
inline constexpr unsigned kPhaseFractionBits = 9;
inline constexpr unsigned kVibratoSteps = 8;

// Per-sample phase increment (10.9 fixed point) for an F-number (possibly
// raised or lowered by vibrato, so up to 406h), block and MULT code. The
// shifts truncate as the chip's do: at block 0 F-number bit 0 is lost.
inline std::uint32_t PhaseIncrement(unsigned fnum, unsigned block, unsigned mult) {
  return (((fnum << block) >> 1) * kMultipleX2[mult]) >> 1;
}

// The F-number offset of vibrato at step `step` (0..7) of its cycle: a
// staircase triangle of peak F-number / 128 (deep, DVB = 1) or / 256.
inline int VibratoOffset(unsigned fnum, unsigned step, bool deep) {
  const int top = static_cast<int>(fnum >> 7);
  const int shallow = deep ? 0 : 1;
  switch (step & 7) {
    case 1:
    case 3:
      return top >> (1 + shallow);
    case 2:
      return top >> shallow;
    case 5:
    case 7:
      return -(top >> (1 + shallow));
    case 6:
      return -(top >> shallow);
    default:
      return 0;
  }
}

// Key scale level attenuation in envelope units (0.1875 dB) for the KSL
// field (0 off, 1 = 3 dB, 2 = 1.5 dB, 3 = 6 dB per octave).
inline unsigned KeyScaleAttenuation(unsigned fnum, unsigned block, unsigned ksl) {
  if (ksl == 0) return 0;
  const int base = static_cast<int>(kKslRom[fnum >> 6]) - 8 * (8 - static_cast<int>(block));
  if (base <= 0) return 0;
  constexpr unsigned kShift[4] = {0, 1, 2, 0};
  return (4u * static_cast<unsigned>(base)) >> kShift[ksl];
}

}  // namespace chip
