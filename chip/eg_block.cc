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

}  // namespace chip
