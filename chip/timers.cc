#include "chip/timers.h"

namespace chip {

Timer::Result Timer::Advance(bool started, std::uint8_t preset, unsigned ticks, std::uint64_t done,
                             std::uint64_t samples) {
  Result result;
  if (!started) {
    running = false;
    return result;
  }
  std::uint64_t from = done;
  if (!running) {
    // Starting loads the preset at the end of the first sample, in place of
    // any count there.
    running = true;
    counter = preset;
    from = done + 1;
    result.reloaded_last = samples == 1;
  }
  const std::uint64_t end = done + samples;
  std::uint64_t counts = end / ticks - from / ticks;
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
  result.reloaded_last = result.reloaded_last || (into == 0 && end % ticks == 0);
  return result;
}

std::uint64_t Timer::SamplesUntilReload(bool started, unsigned ticks, std::uint64_t done) const {
  if (!started) return 0;
  if (!running) return 1;
  const std::uint64_t first_count = (done / ticks + 1) * ticks;
  const std::uint64_t overflow = first_count + std::uint64_t{255u - counter} * ticks;
  return overflow - done;
}

}  // namespace chip
