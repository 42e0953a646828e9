// SPDX-License-Identifier: GPL-2.0-or-later
// Where the chip's counters stand: the envelope clock, the LFOs and the
// timer prescalers count the die's passes, and the chip's sample n is pass
// n - 1 (write_timing.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "chip/envelope.h"
#include "chip/lfo.h"
#include "chip/phase.h"
#include "chip/timers.h"

namespace chip {

// The counters stand at zero in pass 0, so at sample 0 they are one count
// short of it. The count is taken modulo the envelope clock's period
// (16,384), which the vibrato's and the prescalers' divide; the tremolo
// keeps its own step.
inline constexpr std::uint64_t kCountAtReset = 2 * (kEgCounterMask + 1) - 1;
static_assert((kCountAtReset + 1) % (kSamplesPerVibratoStep * kVibratoSteps) == 0);
static_assert((kCountAtReset + 1) % kSamplesPerTimer2Tick == 0);

// The vibrato position follows the LFO counter at once; a new tremolo level
// is used a pass after the counter's step (recording C: from counts 65,
// 129, ...).
inline constexpr std::size_t kTremoloLag = 1;
// The LFO counter's period: the vibrato's step.
inline constexpr std::size_t kLfoCount = kSamplesPerVibratoStep;
static_assert(kSamplesPerVibratoStep % kSamplesPerTremoloStep == 0);

}  // namespace chip
