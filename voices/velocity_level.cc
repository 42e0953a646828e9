// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/velocity_level.h"

#include <algorithm>
#include <cmath>

std::uint8_t CarrierLevelForVelocity(std::uint8_t voice_level, std::uint8_t velocity) {
  constexpr double kStepDb = 0.75;
  constexpr int kQuietest = 0x3F;
  const int v = std::clamp<int>(velocity, 1, 127);
  const auto steps = static_cast<int>(std::lround(40.0 * std::log10(127.0 / v) / kStepDb));
  const int level = std::min(kQuietest, (voice_level & kQuietest) + steps);
  return static_cast<std::uint8_t>((voice_level & ~kQuietest) | level);
}
