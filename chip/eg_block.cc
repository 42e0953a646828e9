#include "chip/eg_block.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace chip {

void EgBlock::Fill(EgClock& clock, std::size_t n) {
  length = n;
  all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  // The clock counts after each odd sample, so its counter's fields hold
  // for an odd sample and the even one after it: fill in such pairs. (The
  // work is on local copies: the byte stores to phase may alias anything.)
  EgClock c = clock;
  std::uint64_t odd_samples = 0;
  std::uint64_t by_shift[14] = {};
  std::uint64_t by_lo[4] = {};
  const bool odd_at_end = c.odd != ((n & 1) != 0);
  std::size_t i = 0;
  if (!c.odd) {
    phase[0] = static_cast<std::uint8_t>(c.Phase());
    by_lo[c.counter_lo] |= 1;
    c.odd = true;
    i = 1;
  }
  for (; i < n; i += 2) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    phase[i] = static_cast<std::uint8_t>(c.Phase());
    odd_samples |= bit;
    by_shift[c.shift] |= bit;
    c.Count();
    by_lo[c.counter_lo] |= (bit | bit << 1) & all;
    if (i + 1 < n) phase[i + 1] = static_cast<std::uint8_t>(c.Phase() - 1);
  }
  c.odd = odd_at_end;
  clock = c;
  odd = odd_samples;
  std::copy(std::begin(by_shift), std::end(by_shift), shift);
  std::copy(std::begin(by_lo), std::end(by_lo), counter_lo);
}

// The rule of kEgStep, per sample of the block: rates below 48 step on odd
// samples whose counter shift is 12 - rate_hi, or 13 - rate_hi and 14 -
// rate_hi for the low rate bits 1 and 0; rates 48..51 step on odd samples
// and where their extra step falls; faster rates step on every sample.
std::uint64_t EgBlock::StepMask(unsigned rate) const {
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

std::size_t EgBlock::NextEvent(const Envelope& env, std::size_t from) const {
  if (from >= length) return length;
  if (env.pending) return from;
  const std::uint64_t ahead = StepMask(env.rate) >> from;
  return ahead == 0 ? length : from + static_cast<std::size_t>(std::countr_zero(ahead));
}

}  // namespace chip
