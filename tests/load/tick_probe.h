// SPDX-License-Identifier: GPL-2.0-or-later
// How late the timer thread runs the program's ticks: a handler put on the
// tick vector in front of the program's own, which notes when each tick
// starts against its nominal time (tick k of the rate due at base + k x
// period) and whether the thread skipped any, then calls the program's.
//
// Its figures are machine state: install, read and remove it under the
// machine lock.
#pragma once

#include <cstdint>

namespace qm_load {

struct TickLateness {
  std::uint64_t ticks = 0;    // ticks run
  std::uint64_t skipped = 0;  // ticks the timer thread dropped for being a period late
  double worst_samples = 0;   // the latest start after its nominal time
  double total_samples = 0;   // the sum of all, for the mean
};

// Wraps the handler on vector 1Ch; the figures start from zero.
void InstallTickProbe();
// Puts the program's handler back.
void RemoveTickProbe();
// The figures since Install or the last take; they start from zero again.
TickLateness TakeTickProbeFigures();

}  // namespace qm_load
