// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/slot_by_slot.h"

#include "chip/noise.h"
#include "chip/rhythm.h"

namespace chip {
namespace {

bool Has(std::uint32_t mask, int slot) {
  return (mask >> slot & 1u) != 0;
}

// One step of the noise register; with test bit 7 it shifts in a 1.
std::uint32_t NoiseStep(std::uint32_t r, bool one) {
  return one ? ((r << 1) | 1u) & kNoiseMask : NoiseStepsAhead(r, 1);
}

std::uint32_t Attenuation(const Slot& slot, bool full_level) {
  return full_level ? 0 : AttenuationLog(slot);
}

// The slot's output at phase. Test bit 0 leaves out all of the
// attenuation (envelope, total level, key scale, tremolo), but a slot whose
// envelope is off is still not heard.
std::int32_t Output(const Slot& slot, std::uint32_t phase, bool full_level) {
  return OperatorOutput(slot.wave, phase, Attenuation(slot, full_level));
}

bool Heard(const Slot& slot) {
  return !Muted(slot.env);
}

// The samples with every mode in `modes`, or with kPlain none but the
// channels' connections and feedback (melodic mode, no test bit): one
// source for both, the plain one free of the per-slot mode checks.
template <bool kPlain>
void RenderSamples(std::array<Slot, kSlots>& slots, const SlotModes& modes, EgClock clock,
                   std::size_t n, std::uint32_t& noise, std::uint16_t& cymbal_phase,
                   std::int32_t* const (&mix)[kChannels]) {
  const auto has = [](std::uint32_t mask, int slot) { return !kPlain && Has(mask, slot); };
  for (std::size_t i = 0; i < n; ++i) {
    // The noise bits the hi-hat and the snare read at their steps; without
    // test bit 7 the register runs as in every sample.
    unsigned hihat_noise = HiHatNoise(noise);
    unsigned snare_noise = SnareNoise(noise);
    if (kPlain || modes.noise_ones == 0) {
      noise = NoiseNextSample(noise);
    } else {
      for (int step = 0; step < kSlots; ++step) {
        if (step == kHiHat) hihat_noise = noise >> 22 & 1u;
        if (step == kSnare) snare_noise = noise >> 22 & 1u;
        noise = NoiseStep(noise, Has(modes.noise_ones, step));
      }
    }
    const std::uint32_t h = PhaseOut(slots[kHiHat]);
    const std::uint32_t t = PhaseOut(slots[kCymbal]);
    // (Unrolled: each channel's slots and word are then constants.)
#pragma GCC unroll 9
    for (int c = 0; c < kChannels; ++c) {
      const int m = ModulatorOf(c);
      const int k = CarrierOf(c);
      Slot& mod = slots[static_cast<std::size_t>(m)];
      const Slot& car = slots[static_cast<std::size_t>(k)];
      const bool mod_full = has(modes.full_level, m);
      const bool car_full = has(modes.full_level, k);
      // The modulator, with feedback unless it is the hi-hat or the tom-tom,
      // whose outputs the feedback memory then does not keep.
      std::uint32_t phase = PhaseOut(mod);
      if (!has(modes.drum_steps, m)) {
        phase += modes.feedback[static_cast<std::size_t>(c)].Offset(mod.out1, mod.out2);
      } else if (m == kHiHat) {
        phase = HiHatPhase(h, cymbal_phase, hihat_noise);
      }
      const std::int32_t mod_out = Output(mod, phase, mod_full);
      if (!has(modes.drum_steps, m)) PushOutput(mod, mod_out);
      // The carrier, with its modulator's output in FM unless it is the
      // snare or the cymbal.
      const bool additive = modes.additive[static_cast<std::size_t>(c)];
      phase = PhaseOut(car) + (additive ? 0 : static_cast<std::uint32_t>(mod_out));
      if (has(modes.drum_steps, k))
        phase = k == kSnare ? SnarePhase(h, snare_noise) : CymbalPhase(h, t);
      const std::int32_t car_out = Output(car, phase, car_full);
      // The sum: a drum alone and doubled (not the bass drum's modulator),
      // else the carrier and, when additive, the modulator.
      int mod_factor = additive ? 1 : 0;
      if (has(modes.drum_sums, m)) mod_factor = m == kBassDrumModulator ? 0 : 2;
      const int car_factor = has(modes.drum_sums, k) ? 2 : 1;
      std::int32_t* const word = mix[c] + i;
      if (Heard(mod)) word[0] += mod_factor * mod_out;
      if (Heard(car)) word[k >= 15 ? 1 : 0] += car_factor * car_out;
    }
    cymbal_phase = static_cast<std::uint16_t>(t);
    // The phases advance, and the envelopes do their work after the sample
    // (where a transition is pending or the clock steps them at their
    // rates); a key-on restarts the phase, which then holds one increment
    // (test bit 2 restarts it so at every step).
    const unsigned eg_phase = clock.Phase();
    for (int s = 0; s < kSlots; ++s) {
      Slot& slot = slots[static_cast<std::size_t>(s)];
      slot.phase = (slot.phase + slot.phase_inc) & kPhaseMask;
      const bool work = slot.env.pending || kEgStep[eg_phase][slot.env.rate] != 0;
      const bool key_on = work && Next(slot.env, slot.rates, eg_phase);
      if (key_on || has(modes.phase_held, s)) slot.phase = slot.phase_inc & kPhaseMask;
    }
    clock.Advance();
  }
}

}  // namespace

void RenderSlotBySlot(std::array<Slot, kSlots>& slots, const SlotModes& modes, const EgClock& clock,
                      std::size_t n, std::uint32_t& noise, std::uint16_t& cymbal_phase,
                      std::int32_t* const (&mix)[kChannels]) {
  const bool plain = (modes.drum_steps | modes.drum_sums | modes.full_level | modes.phase_held |
                      modes.noise_ones) == 0;
  if (plain) {
    RenderSamples<true>(slots, modes, clock, n, noise, cymbal_phase, mix);
  } else {
    RenderSamples<false>(slots, modes, clock, n, noise, cymbal_phase, mix);
  }
}

}  // namespace chip
