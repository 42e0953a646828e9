// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a slot's envelope from the output: channel 0's carrier plays a
// known phase, so each output sample fixes its total attenuation.
#pragma once

#include <cstdint>
#include <vector>

#include "chip_rig.h"

namespace chip_test {

// Per-sample phase increment by the chip's rule (10.9 fixed point).
inline std::uint32_t Increment(unsigned fnum, unsigned block, unsigned mult_x2) {
  return (((fnum << block) >> 1) * mult_x2) >> 1;
}

// Keys channel 0 on at fnum/block, lets `run` samples pass, then sets the
// F-number to 0 with the key held, so that the carrier's phase stays where
// it is. Returns that phase.
unsigned FreezePhase(ChipRig& rig, unsigned fnum, unsigned block, std::size_t run);

// The carrier's total attenuation in each of the next n samples at a
// frozen phase (-1 where the output does not tell).
std::vector<int> Attenuations(ChipRig& rig, unsigned phase, std::size_t n);

}  // namespace chip_test
