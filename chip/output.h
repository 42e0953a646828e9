// SPDX-License-Identifier: GPL-2.0-or-later
// The output stage: the 18-bit sum of the operators clamped to 16 bits, and
// the floating-point code in which the chip sends it to its DAC (YM3014B):
// a 10-bit mantissa and a 3-bit exponent, so 10 significant bits at any level.
#pragma once

#include <cstdint>

namespace chip {

inline std::int32_t Clamp16(std::int32_t sum) {
  return sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum);
}

// The value the DAC reproduces for a clamped sum: the mantissa is the sum
// shifted right (toward minus infinity) by the smallest shift 0..6 that fits
// it in -512..511, scaled back up; that clears the bits below the shift,
// one for each bit of the magnitude above bit 8.
// (In 16 bits, as the clamped sum is: a loop of it runs in twice the lanes.)
inline std::int16_t DacValue(std::int16_t v) {
  const auto magnitude = static_cast<std::uint16_t>(v ^ (v >> 15));
  auto dropped = static_cast<std::uint16_t>(magnitude >> 9);
  dropped = static_cast<std::uint16_t>(dropped | dropped >> 1);
  dropped = static_cast<std::uint16_t>(dropped | dropped >> 2);
  dropped = static_cast<std::uint16_t>(dropped | dropped >> 4);
  return static_cast<std::int16_t>(v & ~dropped);
}

}  // namespace chip
