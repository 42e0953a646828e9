// The per-channel sample loops. The chip renders a block of samples one
// channel at a time (channels are independent within a sample, apart from
// channels 7 and 8 in rhythm mode, which render together); each loop keeps
// its slots in locals and adds the channel's outputs to the block's mix.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chip/slot.h"

namespace chip {

struct Block {
  std::size_t length = 0;
  const std::uint8_t* eg_phase = nullptr;  // envelope clock phase of each sample
  const std::uint32_t* noise = nullptr;    // noise register at each sample's start
  std::int32_t* mix = nullptr;             // the sum of all channels, per sample
};

// A two-operator channel: FM (the modulator's output shifts the carrier's
// phase) or additive (both heard).
void RenderMelodic(Slot& mod, Slot& car, unsigned feedback, bool additive, const Block& block);
// Channel 6 in rhythm mode: as a melodic channel, but only the carrier is
// heard, doubled.
void RenderBassDrum(Slot& mod, Slot& car, unsigned feedback, bool additive, const Block& block);
// Channels 7 and 8 in rhythm mode: hi-hat, tom-tom, snare and top cymbal,
// each heard alone and doubled. cymbal_phase holds the cymbal's phase
// output from one sample to the next, where the hi-hat reads it.
void RenderRhythm(Slot& hihat, Slot& tom, Slot& snare, Slot& cymbal, std::uint16_t& cymbal_phase,
                  const Block& block);
// A channel whose slots are both dormant: it adds nothing, and only the
// phases and the modulator's feedback history move.
void RenderDormant(Slot& mod, Slot& car, unsigned feedback, std::size_t length);

}  // namespace chip
