// SPDX-License-Identifier: GPL-2.0-or-later
// The sample loops of the channels.
//
// Melodic channels (and the bass drum) render in groups of up to three,
// sample by sample across the group, so that the feedback loops of its
// channels, each a chain of dependent table lookups, overlap in the
// processor while the group's state stays in registers. Between two
// envelope events (steps of the envelope clock at a slot's rate, key
// changes, transitions) the levels are constant, so the loops run in
// segments from event to event and handle the envelopes only at their ends.
//
// Channels 7 and 8 in rhythm mode render together (hi-hat, tom-tom, snare
// and cymbal share phase bits; rhythm_channels.cc), also in segments;
// channels whose slots are both dormant only move their phases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "chip/eg_block.h"
#include "chip/slot.h"

namespace chip {

// A two-operator channel of the block: FM (the modulator's output shifts
// the carrier's phase) or additive (both heard); the bass drum is heard by
// its carrier alone, doubled (the sum reads the rhythm bit for each of
// its slots, so a switch can meet a block with one of the two).
// (No member defaults: a block declares nine, most of which it never uses.)
struct ChannelJob {
  Slot* mod;
  Slot* car;
  unsigned feedback;
  bool modulated;  // the carrier takes the modulator's output (FM)
  bool mod_heard;  // the modulator is heard (additive, not the bass drum)
  bool late;       // the carrier is heard in the next sample's word
  bool bass_drum;  // the carrier is heard doubled
};

// Adds the jobs' outputs for the block to mix (length eg.length + 1: a
// late carrier's output of sample i goes to mix[i + 1]). Late jobs come
// after the others, and a bass drum job must be the last.
void RenderTwoOpChannels(std::span<const ChannelJob> jobs, const EgBlock& eg, std::int32_t* mix);

// Channels 7 and 8 in rhythm mode: hi-hat, tom-tom, snare and top cymbal,
// each heard alone and doubled; the snare and the cymbal (slots 16 and 17)
// in the next sample's word. noise holds the noise register at each
// sample's start; cymbal_phase carries the cymbal's phase output from one
// sample to the next, where the hi-hat reads it. Channel 7's instruments
// add to mix7, channel 8's to mix8 (the same array, or one per channel).
void RenderRhythm(Slot& hihat, Slot& tom, Slot& snare, Slot& cymbal, std::uint16_t& cymbal_phase,
                  const EgBlock& eg, const std::uint32_t* noise, std::int32_t* mix7,
                  std::int32_t* mix8);

// A channel whose slots are both dormant: it adds nothing; its phases and
// the modulator's feedback history move as if it had run.
void RenderDormant(Slot& mod, Slot& car, unsigned feedback, std::size_t length);

}  // namespace chip
