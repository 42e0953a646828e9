// SPDX-License-Identifier: GPL-2.0-or-later
// The envelope clock over one block of samples: which samples step an
// envelope at a given rate, as bit masks (and the phase at a sample), so that
// the channels can run the samples between two envelope steps without
// looking at the envelopes at all.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "chip/envelope.h"

namespace chip {

inline constexpr std::size_t kMaxBlockSamples = 64;

struct EgBlock {
  std::size_t length = 0;
  EgClock start;          // the clock at the block's first sample
  std::uint64_t all = 0;  // bit i: sample i is in the block
  std::uint64_t odd = 0;  // samples with the toggle set
  // (Left to Fill(), which sets them all: a block declares one per call.)
  std::uint64_t shift[14];      // odd samples, by the clock's counter shift
  std::uint64_t counter_lo[4];  // samples, by the counter's low two bits

  // Records the next n samples of the clock, advancing it.
  void Fill(EgClock& clock, std::size_t n);
  // EgClock::Phase() at sample i (only event samples need it, so it is
  // not stored per sample).
  unsigned Phase(std::size_t i) const {
    EgClock c = start;
    c.AdvanceBy(i);
    return c.Phase();
  }
  // The samples at which an envelope at this effective rate steps
  // (kEgStep[phase[i]][rate] != 0).
  std::uint64_t StepMask(unsigned rate) const;
  // The first sample >= from at which the slot's envelope has work, or length.
  std::size_t NextEvent(const Envelope& env, std::size_t from) const;
};

// The rule of kEgStep, per sample of the block: rates below 48 step on odd
// samples whose counter shift is 12 - rate_hi, or 13 - rate_hi and 14 -
// rate_hi for the low rate bits 1 and 0; rates 48..51 step on odd samples
// and where their extra step falls; faster rates step on every sample.
inline std::uint64_t EgBlock::StepMask(unsigned rate) const {
  if (rate == 0) return 0;
  const unsigned hi = rate >> 2;
  const unsigned lo = rate & 3;
  if (hi < 12) {
    // (Rates 1..3 cannot occur, as rate 0 means no change; shift 14 neither.)
    std::uint64_t mask = shift[12 - hi];
    if ((lo & 2) != 0) mask |= shift[13 - hi];
    if ((lo & 1) != 0 && hi > 0) mask |= shift[14 - hi];
    return mask;
  }
  if (hi == 12) {
    // The extra step at counter_lo c for low rate bits lo (see kFastExtra).
    std::uint64_t mask = odd;
    if (lo >= 1) mask |= counter_lo[0];
    if (lo >= 2) mask |= counter_lo[2];
    if (lo == 3) mask |= counter_lo[1];
    return mask;
  }
  return all;
}

inline std::size_t EgBlock::NextEvent(const Envelope& env, std::size_t from) const {
  if (from >= length) return length;
  if (env.pending) return from;
  const std::uint64_t ahead = StepMask(env.rate) >> from;
  return ahead == 0 ? length : from + static_cast<std::size_t>(std::countr_zero(ahead));
}

}  // namespace chip
