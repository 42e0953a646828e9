// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/timers.h"

namespace chip {

Timer::Result Timer::Advance(std::uint8_t preset, unsigned ticks, std::uint64_t done,
                             std::uint64_t samples) {
  Result result;
  const std::uint64_t end = done + samples;
  std::uint64_t counts = end / ticks - done / ticks;
  const unsigned to_overflow = 256u - counter;
  if (counts < to_overflow) {
    counter = static_cast<std::uint8_t>(counter + counts);
    return result;
  }
  result.overflowed = true;
  counts -= to_overflow;
  const unsigned span = 256u - preset;
  const std::uint64_t into = counts % span;
  counter = static_cast<std::uint8_t>(preset + into);
  result.reloaded_last = into == 0 && end % ticks == 0;
  return result;
}

std::uint64_t Timer::SamplesUntilOverflow(unsigned ticks, std::uint64_t done) const {
  const std::uint64_t first_count = (done / ticks + 1) * ticks;
  return first_count + std::uint64_t{255u - counter} * ticks - done;
}

}  // namespace chip
