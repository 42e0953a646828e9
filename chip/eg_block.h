// The envelope clock over one block of samples: its phase at each sample,
// and which samples step an envelope at a given rate, as bit masks, so that
// the channels can run the samples between two envelope steps without
// looking at the envelopes at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chip/envelope.h"

namespace chip {

inline constexpr std::size_t kMaxBlockSamples = 64;

struct EgBlock {
  std::size_t length = 0;
  std::uint8_t phase[kMaxBlockSamples] = {};  // EgClock::Phase() of each sample
  std::uint64_t all = 0;                      // bit i: sample i is in the block
  std::uint64_t odd = 0;                      // samples with the toggle set
  std::uint64_t shift[14] = {};               // odd samples, by the clock's counter shift
  std::uint64_t counter_lo[4] = {};           // samples, by the counter's low two bits

  // Records the next n samples of the clock, advancing it.
  void Fill(EgClock& clock, std::size_t n);
  // The samples at which an envelope at this effective rate steps
  // (kEgStep[phase[i]][rate] != 0).
  std::uint64_t StepMask(unsigned rate) const;
  // The first sample >= from at which the slot's envelope has work, or length.
  std::size_t NextEvent(const Envelope& env, std::size_t from) const;
};

}  // namespace chip
