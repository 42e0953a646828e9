// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/tables.h"

namespace chip {
namespace {

// Waveform select (E0h, bits 1-0), in phase quarters: bit 8 of the phase
// mirrors the quarter sine, bit 9 is the second half of the period.
//   0 sine       second half negated
//   1 half-sine  second half silent
//   2 abs-sine   second half as the first
//   3 pulse-sine second and fourth quarters silent, no negation
constexpr std::uint16_t WaveEntry(unsigned waveform, unsigned phase) {
  const bool mirrored = (phase & 0x100) != 0;
  const bool second_half = (phase & 0x200) != 0;
  const unsigned quarter_index = mirrored ? 255 - (phase & 0xFF) : phase & 0xFF;
  const std::uint16_t log = kLogSinRom[quarter_index];
  switch (waveform) {
    case 0:
      return second_half ? static_cast<std::uint16_t>(log + kNegativeLog) : log;
    case 1:
      return second_half ? kSilentLog : log;
    case 2:
      return log;
    default:
      return mirrored ? kSilentLog : log;
  }
}

constexpr std::array<std::uint16_t, 4 * kWaveLength> MakeWaveLog() {
  std::array<std::uint16_t, 4 * kWaveLength> table{};
  for (unsigned w = 0; w < 4; ++w) {
    for (unsigned p = 0; p < kWaveLength; ++p)
      table[w * kWaveLength + p] = WaveEntry(w, p);
  }
  return table;
}

constexpr std::array<std::int16_t, 2 * kNegativeLog> MakeLinear() {
  std::array<std::int16_t, 2 * kNegativeLog> table{};
  for (unsigned a = 0; a < kNegativeLog; ++a) {
    const unsigned v = (2u * kExpRom[a & 0xFF]) >> (a >> 8);
    table[a] = static_cast<std::int16_t>(v);
    table[kNegativeLog + a] = static_cast<std::int16_t>(~v);
  }
  return table;
}

}  // namespace

constexpr std::array<std::uint16_t, 4 * kWaveLength> kWaveLog = MakeWaveLog();
constexpr std::array<std::int16_t, 2 * kNegativeLog> kLogToLinear = MakeLinear();

}  // namespace chip
