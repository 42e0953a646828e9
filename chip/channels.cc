#include "chip/channels.h"

#include "chip/rhythm.h"
#include "chip/tables.h"

namespace chip {
namespace {

// The modulator's feedback: the sum of its last two outputs shifted right
// by 9 - FB (FB 1 gives +-1/16 of a period, FB 7 +-2 periods); none at FB 0.
struct Feedback {
  Feedback() = default;
  explicit Feedback(unsigned fb) : shift(fb == 0 ? 0 : 9 - fb), mask(fb == 0 ? 0 : -1) {}
  std::uint32_t Offset(std::int32_t out1, std::int32_t out2) const {
    return static_cast<std::uint32_t>(((out1 + out2) >> shift) & mask);
  }
  unsigned shift = 0;
  std::int32_t mask = 0;
};

// A slot while its channel runs: what one sample needs, nothing more. The
// phase sits in the top 19 bits of 32, so that it wraps by itself.
constexpr unsigned kRunPhaseShift = 32 - 19;
constexpr unsigned kRunPhaseOut = 32 - 10;

struct OpRun {
  std::uint32_t phase;
  std::uint32_t inc;
  std::uint32_t att_log;  // AttenuationLog() of the slot
  std::uint32_t wave;
  std::int32_t heard;  // -1 when the output goes to the mix, else 0
};

struct ChannelRun {
  std::int32_t out1;  // the modulator's last two outputs (apart, so that
  OpRun mod;          // their stores stay scalar and forward to the loads)
  std::int32_t out2;
  OpRun car;
  Feedback feedback;
  std::int32_t fm;        // -1 when the modulator modulates the carrier
  bool mod_can_be_heard;  // additive, and not the bass drum
};

OpRun LoadOp(const Slot& s, bool can_be_heard) {
  return {s.phase << kRunPhaseShift, s.phase_inc << kRunPhaseShift, AttenuationLog(s), s.wave,
          can_be_heard && !s.env.off ? -1 : 0};
}

ChannelRun Load(const ChannelJob& job) {
  const bool mod_heard = job.additive && !job.bass_drum;
  return {
      job.mod->out1,          LoadOp(*job.mod, mod_heard), job.mod->out2, LoadOp(*job.car, true),
      Feedback(job.feedback), job.additive ? 0 : -1,       mod_heard};
}

// One sample of one channel: returns what it adds to the mix.
inline std::int32_t RenderSample(ChannelRun& r) {
  const std::uint32_t mod_phase = (r.mod.phase >> kRunPhaseOut) + r.feedback.Offset(r.out1, r.out2);
  const std::int32_t m = OperatorOutput(r.mod.wave, mod_phase, r.mod.att_log);
  r.out2 = r.out1;
  r.out1 = m;
  const std::uint32_t car_phase =
      (r.car.phase >> kRunPhaseOut) + static_cast<std::uint32_t>(m & r.fm);
  const std::int32_t c = OperatorOutput(r.car.wave, car_phase, r.car.att_log);
  r.mod.phase += r.mod.inc;
  r.car.phase += r.car.inc;
  return (m & r.mod.heard) + (c & r.car.heard);
}

// Samples [from, to) of all channels, with constant levels. In rhythm mode
// the last channel is the bass drum, heard doubled.
template <bool kBassDrumLast>
void RenderSegment(ChannelRun* runs, std::size_t count, std::size_t from, std::size_t to,
                   std::int32_t* mix) {
  const std::size_t melodic = kBassDrumLast ? count - 1 : count;
  for (std::size_t i = from; i < to; ++i) {
    std::int32_t sum = 0;
    for (std::size_t j = 0; j < melodic; ++j)
      sum += RenderSample(runs[j]);
    if constexpr (kBassDrumLast) sum += 2 * RenderSample(runs[melodic]);
    mix[i] += sum;
  }
}

void RenderSegment(ChannelRun* runs, std::size_t count, bool bass_drum, std::size_t from,
                   std::size_t to, std::int32_t* mix) {
  if (bass_drum) {
    RenderSegment<true>(runs, count, from, to, mix);
  } else {
    RenderSegment<false>(runs, count, from, to, mix);
  }
}

// The envelope's work for sample `at`, after that sample's output and phase
// advance; a key-on restarts the phase, which then holds one increment.
void EnvelopeEvent(OpRun& op, Slot& slot, bool can_be_heard, const EgBlock& eg, std::size_t at) {
  if (Next(slot.env, slot.rates, eg.phase[at])) op.phase = op.inc;
  op.att_log = AttenuationLog(slot);
  op.heard = can_be_heard && !slot.env.off ? -1 : 0;
}

}  // namespace

void RenderTwoOpChannels(std::span<const ChannelJob> jobs, const EgBlock& eg, std::int32_t* mix) {
  const std::size_t count = jobs.size();
  const bool bass_drum = count > 0 && jobs[count - 1].bass_drum;
  ChannelRun runs[kChannels];
  std::size_t next[2 * kChannels];
  for (std::size_t j = 0; j < count; ++j) {
    runs[j] = Load(jobs[j]);
    next[2 * j] = eg.NextEvent(jobs[j].mod->env, 0);
    next[2 * j + 1] = eg.NextEvent(jobs[j].car->env, 0);
  }
  std::size_t i = 0;
  while (i < eg.length) {
    std::size_t at = eg.length;
    for (std::size_t k = 0; k < 2 * count; ++k)
      at = next[k] < at ? next[k] : at;
    if (at == eg.length) {
      RenderSegment(runs, count, bass_drum, i, eg.length, mix);
      break;
    }
    RenderSegment(runs, count, bass_drum, i, at + 1, mix);
    for (std::size_t j = 0; j < count; ++j) {
      if (next[2 * j] == at) {
        EnvelopeEvent(runs[j].mod, *jobs[j].mod, runs[j].mod_can_be_heard, eg, at);
        next[2 * j] = eg.NextEvent(jobs[j].mod->env, at + 1);
      }
      if (next[2 * j + 1] == at) {
        EnvelopeEvent(runs[j].car, *jobs[j].car, true, eg, at);
        next[2 * j + 1] = eg.NextEvent(jobs[j].car->env, at + 1);
      }
    }
    i = at + 1;
  }
  for (std::size_t j = 0; j < count; ++j) {
    jobs[j].mod->phase = runs[j].mod.phase >> kRunPhaseShift;
    jobs[j].car->phase = runs[j].car.phase >> kRunPhaseShift;
    jobs[j].mod->out1 = static_cast<std::int16_t>(runs[j].out1);
    jobs[j].mod->out2 = static_cast<std::int16_t>(runs[j].out2);
  }
}

void RenderRhythm(Slot& hihat_slot, Slot& tom_slot, Slot& snare_slot, Slot& cymbal_slot,
                  std::uint16_t& cymbal_phase, const EgBlock& eg, const std::uint32_t* noise,
                  std::int32_t* mix) {
  Slot hihat = hihat_slot;
  Slot tom = tom_slot;
  Slot snare = snare_slot;
  Slot cymbal = cymbal_slot;
  std::uint32_t t_before = cymbal_phase;
  for (std::size_t i = 0; i < eg.length; ++i) {
    // Slot order: the hi-hat (13) sees the cymbal's phase of the previous
    // sample; the snare (16) and cymbal (17) see the hi-hat's of this one.
    const std::uint32_t h = PhaseOut(hihat);
    const std::int32_t hh = SlotOutput(hihat, HiHatPhase(h, t_before, HiHatNoise(noise[i])));
    PushOutput(hihat, hh);
    const std::int32_t tt = SlotOutput(tom, PhaseOut(tom));
    PushOutput(tom, tt);
    const std::int32_t sd = SlotOutput(snare, SnarePhase(h, SnareNoise(noise[i])));
    const std::uint32_t t = PhaseOut(cymbal);
    const std::int32_t cy = SlotOutput(cymbal, CymbalPhase(h, t));
    t_before = t;
    mix[i] += 2 * (Heard(hihat, hh) + Heard(tom, tt) + Heard(snare, sd) + Heard(cymbal, cy));
    const unsigned phase = eg.phase[i];
    Advance(hihat, phase);
    Advance(tom, phase);
    Advance(snare, phase);
    Advance(cymbal, phase);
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
  const auto phase_at = [&mod](std::uint32_t k) {
    return ((mod.phase + k * mod.phase_inc) & kPhaseMask) >> kPhaseFractionBits;
  };
  // A dormant modulator outputs 0, or -1 where its waveform is negative;
  // its feedback offset is then 0 or -1, which changes the output only at
  // the phases 0 and 512. Elsewhere (and without feedback) an output does
  // not depend on the ones before it, so only the samples after the last
  // two such outputs need to run.
  const auto out_at = [&mod](std::uint32_t phase) {
    return OperatorOutput(mod.wave, phase, kMaxLog);
  };
  const auto independent = [&](std::uint32_t k) {
    return fb == 0 || mod.wave != 0 || (phase_at(k) & 0x1FFu) != 0;
  };
  std::uint32_t start = n;
  while (start > 0 && !(independent(start - 1) && (start == 1 || independent(start - 2))))
    --start;
  if (start >= 1) {
    const std::int32_t before = start >= 2 ? out_at(phase_at(start - 2)) : mod.out1;
    mod.out2 = static_cast<std::int16_t>(before);
    mod.out1 = static_cast<std::int16_t>(out_at(phase_at(start - 1)));
  }
  const Feedback feedback(fb);
  for (std::uint32_t k = start; k < n; ++k) {
    PushOutput(mod, out_at(phase_at(k) + feedback.Offset(mod.out1, mod.out2)));
  }
  mod.phase = (mod.phase + n * mod.phase_inc) & kPhaseMask;
}

}  // namespace chip
