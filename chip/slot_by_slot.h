// SPDX-License-Identifier: GPL-2.0-or-later
// The chip's samples slot by slot, as the die computes them: for the
// blocks the fast paths of channels.h do not cover. Those are the sample or
// two in which BDh's rhythm bit has reached some of the slots of channels
// 6-8 (or the sum's readings of them) and not the others, and the samples
// in which a test bit of 01h acts. Every slot can then be in its own mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chip/envelope.h"
#include "chip/slot.h"
#include "chip/tables.h"

namespace chip {

// How each slot runs in the block (bit s for slot s).
struct SlotModes {
  std::uint32_t drum_steps = 0;  // runs as a drum at its step (the hi-hat, tom-tom, snare, cymbal)
  std::uint32_t drum_sums =
      0;  // the sum adds it as a drum: alone (no bass drum modulator), doubled
  std::uint32_t full_level = 0;  // test bit 0: heard without its envelope's attenuation
  std::uint32_t phase_held = 0;  // test bit 2: its phase generator held at 0
  std::uint32_t noise_ones = 0;  // test bit 7: the noise register shifts in a 1 at its step
  std::array<bool, kChannels> additive{};  // by the connection each modulator sees
  std::array<Feedback, kChannels> feedback{};
};

// n samples of all 18 slots into mix[channel] (n + 1 words each: the
// carriers of channels 6-8 go to the next sample's word; the nine may be
// one array), from the envelope clock at the first. noise is the 23-bit
// register at the first step of the first sample, cymbal_phase the
// cymbal's phase output of the sample before; both are carried on.
void RenderSlotBySlot(std::array<Slot, kSlots>& slots, const SlotModes& modes, const EgClock& clock,
                      std::size_t n, std::uint32_t& noise, std::uint16_t& cymbal_phase,
                      std::int32_t* const (&mix)[kChannels]);

}  // namespace chip
