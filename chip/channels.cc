#include "chip/channels.h"

#include "chip/rhythm.h"

namespace chip {
namespace {

// The modulator's feedback: the sum of its last two outputs shifted right
// by 9 - FB (FB 1 gives +-1/16 of a period, FB 7 +-2 periods); none at FB 0.
struct Feedback {
  explicit Feedback(unsigned fb) : shift(fb == 0 ? 0 : 9 - fb), mask(fb == 0 ? 0 : -1) {}
  std::uint32_t Offset(const Slot& s) const {
    return static_cast<std::uint32_t>(((s.out1 + s.out2) >> shift) & mask);
  }
  unsigned shift;
  std::int32_t mask;
};

template <bool kAdditive, bool kBassDrum>
void RenderTwoOp(Slot& mod_slot, Slot& car_slot, unsigned fb, const Block& block) {
  Slot mod = mod_slot;
  Slot car = car_slot;
  const Feedback feedback(fb);
  for (std::size_t i = 0; i < block.length; ++i) {
    const std::int32_t m = SlotOutput(mod, PhaseOut(mod) + feedback.Offset(mod));
    PushOutput(mod, m);
    const std::uint32_t modulation = kAdditive ? 0 : static_cast<std::uint32_t>(m);
    const std::int32_t c = SlotOutput(car, PhaseOut(car) + modulation);
    if constexpr (kBassDrum) {
      block.mix[i] += 2 * Heard(car, c);
    } else if constexpr (kAdditive) {
      block.mix[i] += Heard(mod, m) + Heard(car, c);
    } else {
      block.mix[i] += Heard(car, c);
    }
    const unsigned eg = block.eg_phase[i];
    Advance(mod, eg);
    Advance(car, eg);
  }
  mod_slot = mod;
  car_slot = car;
}

}  // namespace

void RenderMelodic(Slot& mod, Slot& car, unsigned feedback, bool additive, const Block& block) {
  if (additive) {
    RenderTwoOp<true, false>(mod, car, feedback, block);
  } else {
    RenderTwoOp<false, false>(mod, car, feedback, block);
  }
}

void RenderBassDrum(Slot& mod, Slot& car, unsigned feedback, bool additive, const Block& block) {
  if (additive) {
    RenderTwoOp<true, true>(mod, car, feedback, block);
  } else {
    RenderTwoOp<false, true>(mod, car, feedback, block);
  }
}

void RenderRhythm(Slot& hihat_slot, Slot& tom_slot, Slot& snare_slot, Slot& cymbal_slot,
                  std::uint16_t& cymbal_phase, const Block& block) {
  Slot hihat = hihat_slot;
  Slot tom = tom_slot;
  Slot snare = snare_slot;
  Slot cymbal = cymbal_slot;
  std::uint32_t t_before = cymbal_phase;
  for (std::size_t i = 0; i < block.length; ++i) {
    // Slot order: hi-hat (13) sees the cymbal's phase of the previous
    // sample; snare (16) and cymbal (17) see the hi-hat's of this one.
    const std::uint32_t noise = block.noise[i];
    const std::uint32_t h = PhaseOut(hihat);
    const std::int32_t hh = SlotOutput(hihat, HiHatPhase(h, t_before, HiHatNoise(noise)));
    PushOutput(hihat, hh);
    const std::int32_t tt = SlotOutput(tom, PhaseOut(tom));
    PushOutput(tom, tt);
    const std::int32_t sd = SlotOutput(snare, SnarePhase(h, SnareNoise(noise)));
    const std::uint32_t t = PhaseOut(cymbal);
    const std::int32_t cy = SlotOutput(cymbal, CymbalPhase(h, t));
    t_before = t;
    block.mix[i] += 2 * (Heard(hihat, hh) + Heard(tom, tt) + Heard(snare, sd) + Heard(cymbal, cy));
    const unsigned eg = block.eg_phase[i];
    Advance(hihat, eg);
    Advance(tom, eg);
    Advance(snare, eg);
    Advance(cymbal, eg);
  }
  cymbal_phase = static_cast<std::uint16_t>(t_before);
  hihat_slot = hihat;
  tom_slot = tom;
  snare_slot = snare;
  cymbal_slot = cymbal;
}

void RenderDormant(Slot& mod, Slot& car, unsigned fb, std::size_t length) {
  const auto n = static_cast<std::uint32_t>(length);
  car.phase = (car.phase + n * car.phase_inc) & kPhaseMask;
  // A dormant modulator outputs 0, or -1 where its waveform is negative.
  // With feedback each output depends on the two before, so all samples
  // run; without, only the last two are kept.
  const std::uint32_t run = fb != 0 ? n : (n < 2 ? n : 2);
  mod.phase = (mod.phase + (n - run) * mod.phase_inc) & kPhaseMask;
  const Feedback feedback(fb);
  for (std::uint32_t i = 0; i < run; ++i) {
    const std::uint32_t p = PhaseOut(mod) + feedback.Offset(mod);
    PushOutput(mod, -static_cast<std::int32_t>(kWaveLog[mod.wave + (p & (kWaveLength - 1))] >> 15));
    mod.phase = (mod.phase + mod.phase_inc) & kPhaseMask;
  }
}

}  // namespace chip
