// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/channels.h"

#include "chip/tables.h"

namespace chip {
namespace {

// A slot while its channel runs: what one sample needs, nothing more. The
// phase sits in the top 19 bits of 32, so that it wraps by itself; the
// exponent table is entered at the slot's attenuation, so that the lookup
// adds it.
constexpr unsigned kRunPhaseShift = 32 - 19;
constexpr unsigned kRunPhaseOut = 32 - 10;

struct OpRun {
  std::uint32_t phase;
  std::uint32_t inc;
  const std::uint16_t* wave;   // the slot's waveform in kWaveLog
  const std::int16_t* linear;  // kLogToLinear + AttenuationLog() of the slot
  std::int32_t heard;          // -1 when the output goes to the mix, else 0
};

// The modulator's phase with feedback, in run phase units: the sum of its
// last two outputs shifted right by 9 - FB is a left shift by kRunPhaseOut -
// (9 - FB), of which only the bits that land in the 10-bit phase output
// count; clearing the phase's fraction instead of the shifted sum's low bits
// keeps that step off the feedback chain. FB 0 shifts by 32 in 64 bits,
// leaving nothing.
constexpr std::uint32_t kRunPhaseOutMask = ~0u << kRunPhaseOut;

unsigned FeedbackShift(unsigned fb) {
  return fb == 0 ? 32 : kRunPhaseOut - 9 + fb;
}

std::uint32_t ModulatorPhase(std::uint32_t phase, std::int64_t history, unsigned shift) {
  return (phase & kRunPhaseOutMask) +
         static_cast<std::uint32_t>(static_cast<std::uint64_t>(history) << shift);
}

// The carrier's 10-bit phase output with the modulation added, from the
// packed phases: the carrier's phase is their top 32 bits, so its top ten
// are the top ten of the sum, and a modulation shifted up to them wraps as
// the phase does.
constexpr unsigned kCarrierOut = 64 - 10;

struct ChannelRun {
  std::int64_t out1;  // the modulator's last two outputs (64-bit for ModulatorPhase())
  std::int64_t out2;
  OpRun mod;
  OpRun car;
  unsigned feedback;         // FeedbackShift()
  std::uint64_t modulation;  // the factor of the carrier's phase offset: 1 << kCarrierOut for FM
  bool mod_can_be_heard;     // additive, and not the bass drum
};

OpRun LoadOp(const Slot& s, bool can_be_heard) {
  return {s.phase << kRunPhaseShift, s.phase_inc << kRunPhaseShift, kWaveLog.data() + s.wave,
          LinearTable(s), can_be_heard && !Muted(s.env) ? -1 : 0};
}

ChannelRun Load(const ChannelJob& job) {
  return {job.mod->out1,
          job.mod->out2,
          LoadOp(*job.mod, job.mod_heard),
          LoadOp(*job.car, true),
          FeedbackShift(job.feedback),
          job.modulated ? std::uint64_t{1} << kCarrierOut : 0,
          job.mod_heard};
}

// The operator's output at a run phase (only its top ten bits count).
std::int32_t Lookup(const OpRun& op, std::uint32_t run_phase) {
  return op.linear[op.wave[run_phase >> kRunPhaseOut]];
}

// Within a segment a channel's two phases advance as one 64-bit value: the
// modulator's in the low half, the carrier's in the high half. A wrap of
// the modulator's carries into the carrier's bit 0, below its 19 bits; the
// carries of a segment (at most 64 samples) stay below them, where no
// lookup sees them, and are cleared at the segment's end.
constexpr std::uint32_t kRunFractionGarbage = (1u << kRunPhaseShift) - 1;

std::uint64_t PackPhases(std::uint32_t mod, std::uint32_t car) {
  return static_cast<std::uint64_t>(car) << 32 | mod;
}

// What one sample of a channel adds to the mix: the modulator's part and
// the carrier's.
struct SampleOut {
  std::int32_t mod;
  std::int32_t car;
};

// A channel's moving state within a segment, kept in locals: both phases
// as one value (PackPhases()), and the modulator's last output with the
// sum of its last two (the feedback's input), so that a sample needs one
// addition for the history and no moves.
struct SegmentState {
  std::uint64_t phases;
  std::uint64_t incs;
  std::int64_t out1;
  std::int64_t history;  // out1 + out2
};

// One sample of one channel. With kFm the channel is known to be FM with
// its carrier heard, so the modulation and the mix need no factors or masks.
template <bool kFm>
inline SampleOut RenderSample(const ChannelRun& r, SegmentState& s) {
  const auto mod_phase = static_cast<std::uint32_t>(s.phases);
  const std::int32_t m = Lookup(r.mod, ModulatorPhase(mod_phase, s.history, r.feedback));
  s.history = m + s.out1;
  s.out1 = m;
  const std::uint64_t modulation = kFm ? static_cast<std::uint64_t>(m) << kCarrierOut
                                       : static_cast<std::uint64_t>(m) * r.modulation;
  const std::int32_t c =
      r.car.linear[r.car.wave[static_cast<std::size_t>((s.phases + modulation) >> kCarrierOut)]];
  s.phases += s.incs;
  if constexpr (kFm) return {0, c};
  return {m & r.mod.heard, c & r.car.heard};
}

// Samples [from, to) of a group of channels, with constant levels. The
// group's state lives in locals, so that it stays in registers, and its
// channels interleave, so that their feedback chains overlap. With
// kDoubleLast the last channel is the bass drum, heard doubled; with kLate
// the carriers are heard in the next sample's word.
template <std::size_t N, bool kFm, bool kDoubleLast, bool kLate>
void RenderSegment(ChannelRun* group, std::size_t from, std::size_t to, std::int32_t* mix) {
  SegmentState s[N];
  for (std::size_t j = 0; j < N; ++j) {
    s[j] = {PackPhases(group[j].mod.phase, group[j].car.phase),
            PackPhases(group[j].mod.inc, group[j].car.inc), group[j].out1,
            group[j].out1 + group[j].out2};
  }
  std::int32_t* car_mix = kLate ? mix + 1 : mix;
  for (std::size_t i = from; i < to; ++i) {
    std::int32_t mods = 0;
    std::int32_t cars = 0;
#pragma GCC unroll 4
    for (std::size_t j = 0; j < N; ++j) {
      const SampleOut out = RenderSample<kFm>(group[j], s[j]);
      mods += out.mod;
      cars += kDoubleLast && j == N - 1 ? 2 * out.car : out.car;
    }
    if constexpr (kFm) {
      car_mix[i] += cars;
    } else if constexpr (kLate) {
      mix[i] += mods;
      car_mix[i] += cars;
    } else {
      mix[i] += mods + cars;
    }
  }
  for (std::size_t j = 0; j < N; ++j) {
    group[j].out1 = s[j].out1;
    group[j].out2 = s[j].history - s[j].out1;
    group[j].mod.phase = static_cast<std::uint32_t>(s[j].phases);
    group[j].car.phase = static_cast<std::uint32_t>(s[j].phases >> 32) & ~kRunFractionGarbage;
  }
}

// Most segments hear only the carriers of FM channels.
template <std::size_t N, bool kDoubleLast, bool kLate>
void RenderSegment(ChannelRun* group, std::size_t from, std::size_t to, std::int32_t* mix) {
  // FM (modulation is then 1 << kCarrierOut, and the modulator is not
  // heard) with the carrier heard, in every channel.
  bool fm = true;
  for (std::size_t j = 0; j < N; ++j)
    fm = fm && group[j].modulation != 0 && group[j].car.heard != 0;
  if (fm) {
    RenderSegment<N, true, kDoubleLast, kLate>(group, from, to, mix);
  } else {
    RenderSegment<N, false, kDoubleLast, kLate>(group, from, to, mix);
  }
}

// The envelope's work for sample `at`, after that sample's output and phase
// advance; a key-on restarts the phase, which then holds one increment.
void EnvelopeEvent(OpRun& op, Slot& slot, bool can_be_heard, const EgBlock& eg, std::size_t at) {
  if (Next(slot.env, slot.rates, eg.Phase(at))) op.phase = op.inc;
  op.linear = LinearTable(slot);
  op.heard = can_be_heard && !Muted(slot.env) ? -1 : 0;
}

// The block of one group of channels, in segments between the envelope
// events of its slots.
template <std::size_t N, bool kDoubleLast, bool kLate>
void RenderGroup(const ChannelJob* jobs, const EgBlock& eg, std::int32_t* mix) {
  ChannelRun runs[N];
  std::size_t next[2 * N];
#pragma GCC unroll 3
  for (std::size_t j = 0; j < N; ++j) {
    runs[j] = Load(jobs[j]);
    next[2 * j] = eg.NextEvent(jobs[j].mod->env, 0);
    next[2 * j + 1] = eg.NextEvent(jobs[j].car->env, 0);
  }
  std::size_t i = 0;
  while (i < eg.length) {
    std::size_t at = eg.length;
#pragma GCC unroll 6
    for (std::size_t k = 0; k < 2 * N; ++k)
      at = next[k] < at ? next[k] : at;
    if (at == eg.length) {
      RenderSegment<N, kDoubleLast, kLate>(runs, i, eg.length, mix);
      break;
    }
    RenderSegment<N, kDoubleLast, kLate>(runs, i, at + 1, mix);
#pragma GCC unroll 3
    for (std::size_t j = 0; j < N; ++j) {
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
  for (std::size_t j = 0; j < N; ++j) {
    jobs[j].mod->phase = runs[j].mod.phase >> kRunPhaseShift;
    jobs[j].car->phase = runs[j].car.phase >> kRunPhaseShift;
    jobs[j].mod->out1 = static_cast<std::int16_t>(runs[j].out1);
    jobs[j].mod->out2 = static_cast<std::int16_t>(runs[j].out2);
  }
}

// At most kGroup channels render together: more do not stay in registers.
constexpr std::size_t kGroup = 3;

template <bool kDoubleLast, bool kLate>
void RenderGroupOf(std::size_t n, const ChannelJob* jobs, const EgBlock& eg, std::int32_t* mix) {
  static_assert(kGroup == 3);
  switch (n) {
    case 1:
      return RenderGroup<1, kDoubleLast, kLate>(jobs, eg, mix);
    case 2:
      return RenderGroup<2, kDoubleLast, kLate>(jobs, eg, mix);
    default:
      return RenderGroup<3, kDoubleLast, kLate>(jobs, eg, mix);
  }
}

// Jobs of one kind (late or not) in groups of even sizes: a small group is
// bound by its feedback chain.
template <bool kLate>
void RenderJobs(std::span<const ChannelJob> jobs, const EgBlock& eg, std::int32_t* mix) {
  const std::size_t groups = (jobs.size() + kGroup - 1) / kGroup;
  std::size_t j = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    // (The groups left are 1, 2 or 3: divisions by constants, not a divide
    // instruction's latency in every block.)
    const std::size_t rest = jobs.size() - j;
    const std::size_t left = groups - g;
    const std::size_t n = left == 1 ? rest : (left == 2 ? rest / 2 : rest / 3);
    if (kLate && jobs[j + n - 1].bass_drum) {
      RenderGroupOf<true, true>(n, &jobs[j], eg, mix);
    } else {
      RenderGroupOf<false, kLate>(n, &jobs[j], eg, mix);
    }
    j += n;
  }
}

}  // namespace

void RenderTwoOpChannels(std::span<const ChannelJob> jobs, const EgBlock& eg, std::int32_t* mix) {
  std::size_t early = 0;
  while (early < jobs.size() && !jobs[early].late)
    ++early;
  RenderJobs<false>(jobs.first(early), eg, mix);
  RenderJobs<true>(jobs.subspan(early), eg, mix);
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
