// SPDX-License-Identifier: GPL-2.0-or-later
// The operator's output by the closed formulas of the chip's ROMs and its
// bit rules, in floating point and independent of the emulator's tables:
// the yardstick the chip tests measure output samples against.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace chip_test {

// Quarter sine in log units: round(-log2(sin((i + 0.5) * pi / 512)) * 256).
inline int LogSin(int i) {
  return static_cast<int>(
      std::lround(-std::log2(std::sin((i + 0.5) * std::numbers::pi / 512)) * 256));
}
// 2^((255 - i) / 256) * 1024, the exponent ROM.
inline int Exp(int i) {
  return static_cast<int>(std::lround(std::pow(2.0, (255 - i) / 256.0) * 1024));
}

// Output of an operator with waveform ws (0..3) at 10-bit phase p and total
// attenuation att (envelope units, 0..511).
inline int FormulaOutput(int ws, int p, int att) {
  p &= 1023;
  const bool mirrored = (p & 0x100) != 0;
  const bool second_half = (p & 0x200) != 0;
  if (ws == 1 && second_half) return 0;
  if (ws == 3 && mirrored) return 0;
  const int q = mirrored ? 255 - (p & 0xFF) : p & 0xFF;
  int a = LogSin(q) + 8 * att;
  if (a > 4095) a = 4095;
  const int v = (2 * Exp(a & 0xFF)) >> (a >> 8);
  return ws == 0 && second_half ? -v - 1 : v;
}

// The attenuation (0..511) at which FormulaOutput(ws, p, att) gives out,
// when exactly one does; -1 otherwise.
inline int AttenuationFor(int ws, int p, int out) {
  int found = -1;
  for (int att = 0; att < 512; ++att) {
    if (FormulaOutput(ws, p, att) != out) continue;
    if (found >= 0) return -1;
    found = att;
  }
  return found;
}

}  // namespace chip_test
