// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/eg_block.h"

#include <bit>
#include <iterator>

namespace chip {

// The clock's fields follow the count, so each mask is a periodic pattern
// from its first sample on: the work is per field, not per sample.
void EgBlock::Fill(EgClock& clock, std::size_t n) {
  length = n;
  start = clock;
  all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  // The j-th odd sample of the block is p0 + 2j; the clock counts on each,
  // so the one at j >= 1 has the shift of the count value v + j, and the
  // pair it begins (with the even sample after it) the low bits of c + j.
  const unsigned p0 = clock.odd ? 0 : 1;
  odd = (0x5555'5555'5555'5555u << p0) & all;
  const auto odds = static_cast<unsigned>((n + 1 - p0) / 2);  // popcount(odd)
  const unsigned c = clock.counter;
  const unsigned v = (c - 1) & kEgCounterMask;
  // Trailing zeros t < 5 (shift t + 1) recur every 2^(t+1) counts, from the
  // first j >= 1 with v + j = 2^t modulo 2^(t+1); those samples lie 2^(t+2)
  // apart.
  constexpr std::uint64_t kEvery[5] = {0x1111'1111'1111'1111u, 0x0101'0101'0101'0101u,
                                       0x0001'0001'0001'0001u, 0x0000'0001'0000'0001u, 1};
  shift[0] = 0;
  for (unsigned t = 0; t < 5; ++t) {
    const unsigned period = 2u << t;
    unsigned j = ((1u << t) - v) & (period - 1);
    if (j == 0) j = period;
    shift[t + 1] = j < odds ? (kEvery[t] << (p0 + 2 * j)) & all : 0;
  }
  // (Each entry set once: clearing the whole array first costs a string
  // instruction's start-up.)
  for (std::size_t k = 6; k < std::size(shift); ++k)
    shift[k] = 0;
  // Of the (at most 31) count values v + j, at most one is a multiple of
  // 32: it has the larger shifts, or shift 0 at the counter's wrap.
  unsigned big = (32 - v) & 31;
  if (big == 0) big = 32;
  if (big < odds) {
    const unsigned value = (v + big) & kEgCounterMask;
    shift[value == 0 ? 0 : 1 + std::countr_zero(value)] |= std::uint64_t{1} << (p0 + 2 * big);
  }
  if (odds > 0) shift[clock.shift] |= std::uint64_t{1} << p0;
  // The low bits: per pair, repeating every 4 pairs; an even first sample
  // keeps the clock's current ones.
  for (unsigned lo = 0; lo < 4; ++lo) {
    const unsigned j = (lo - c) & 3;
    counter_lo[lo] = (0x0303'0303'0303'0303u << (p0 + 2 * j)) & all;
  }
  if (!clock.odd) counter_lo[clock.counter_lo] |= 1 & all;
  clock.AdvanceBy(n);
}

}  // namespace chip
