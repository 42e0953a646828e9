// SPDX-License-Identifier: GPL-2.0-or-later
// Counts the program's heap allocations: this folder's test programs replace
// the global operator new, so that a soak can show that hours of playback
// allocate nothing once running.
#pragma once

#include <cstdint>

namespace qm_soak {

// operator new calls (every form) since the program started.
std::uint64_t Allocations();

// The process's own resident memory now, in bytes: what it wrote (heap,
// stacks, data), without the pages of files it maps (from /proc/self/statm).
std::uint64_t ResidentBytes();

}  // namespace qm_soak
