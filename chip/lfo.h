// SPDX-License-Identifier: GPL-2.0-or-later
// The two low-frequency oscillators. Tremolo steps every 64 samples through
// a 210-step triangle (3.7 Hz); vibrato steps every 1024 samples through
// eight steps (6.1 Hz). Both count from the chip's reset.
#pragma once

#include <cstdint>

namespace chip {

inline constexpr unsigned kSamplesPerTremoloStep = 64;
inline constexpr unsigned kTremoloSteps = 210;
inline constexpr unsigned kSamplesPerVibratoStep = 1024;

// Tremolo attenuation in envelope units at a step of its cycle: a triangle
// 0..105..1 scaled to 0..26 (deep, DAM = 1, 4.8 dB) or 0..6 (1 dB).
inline std::uint16_t TremoloAttenuation(unsigned step, bool deep) {
  const unsigned t = step <= 105 ? step : kTremoloSteps - step;
  return static_cast<std::uint16_t>(deep ? t >> 2 : t >> 4);
}

}  // namespace chip
