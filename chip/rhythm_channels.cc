// SPDX-License-Identifier: GPL-2.0-or-later
// Channels 7 and 8 in rhythm mode: hi-hat, tom-tom, snare and top cymbal,
// in segments between the envelope events of their four slots.
#include "chip/channels.h"

#include <algorithm>

#include "chip/rhythm.h"
#include "chip/tables.h"

namespace chip {
namespace {

// A rhythm slot while channels 7 and 8 run: the phase in its own units (the
// instruments read its bits), the levels constant between envelope events.
struct RhythmRun {
  std::uint32_t phase;
  std::uint32_t inc;
  const std::uint16_t* wave;
  const std::int16_t* linear;
  std::int32_t heard;  // -1 unless muted
};

RhythmRun LoadRhythm(const Slot& s) {
  return {s.phase, s.phase_inc, kWaveLog.data() + s.wave, LinearTable(s), Muted(s.env) ? 0 : -1};
}

std::int32_t Lookup(const RhythmRun& op, std::uint32_t phase) {
  return op.linear[op.wave[phase & (kWaveLength - 1)]];
}

// The four instruments between envelope events: hi-hat, tom-tom, snare,
// cymbal in slot order. The die does not store the hi-hat's and the
// tom-tom's outputs in their channels' feedback memory: on leaving rhythm
// mode, channels 7 and 8 take up the feedback they had on entering it.
struct RhythmState {
  RhythmRun op[4];
  std::uint32_t cymbal_before;  // the cymbal's phase output of the sample before
};

// With kSplit, channel 7's instruments go to mix7 and channel 8's to mix8;
// else mix7 is mix8.
template <bool kSplit>
void RenderRhythmSegment(RhythmState& r, const std::uint32_t* noise, std::size_t from,
                         std::size_t to, std::int32_t* mix7, std::int32_t* mix8) {
  RhythmState s = r;
  RhythmRun& hihat = s.op[0];
  RhythmRun& tom = s.op[1];
  RhythmRun& snare = s.op[2];
  RhythmRun& cymbal = s.op[3];
  for (std::size_t i = from; i < to; ++i) {
    // Slot order: the hi-hat (13) sees the cymbal's phase of the previous
    // sample; the snare (16) and cymbal (17) see the hi-hat's of this one.
    const std::uint32_t h = hihat.phase >> kPhaseFractionBits;
    const std::int32_t hh = Lookup(hihat, HiHatPhase(h, s.cymbal_before, HiHatNoise(noise[i])));
    const std::int32_t tt = Lookup(tom, tom.phase >> kPhaseFractionBits);
    const std::int32_t sd = Lookup(snare, SnarePhase(h, SnareNoise(noise[i])));
    const std::uint32_t t = cymbal.phase >> kPhaseFractionBits;
    const std::int32_t cy = Lookup(cymbal, CymbalPhase(h, t));
    s.cymbal_before = t;
    // The snare and the cymbal (slots 16 and 17) are heard in the next word.
    if constexpr (kSplit) {
      mix7[i] += 2 * (hh & hihat.heard);
      mix8[i] += 2 * (tt & tom.heard);
      mix7[i + 1] += 2 * (sd & snare.heard);
      mix8[i + 1] += 2 * (cy & cymbal.heard);
    } else {
      mix7[i] += 2 * ((hh & hihat.heard) + (tt & tom.heard));
      mix7[i + 1] += 2 * ((sd & snare.heard) + (cy & cymbal.heard));
    }
    for (RhythmRun& op : s.op)
      op.phase = (op.phase + op.inc) & kPhaseMask;
  }
  r = s;
}

void RenderRhythmSegment(RhythmState& r, const std::uint32_t* noise, std::size_t from,
                         std::size_t to, std::int32_t* mix7, std::int32_t* mix8) {
  if (mix7 == mix8) {
    RenderRhythmSegment<false>(r, noise, from, to, mix7, mix8);
  } else {
    RenderRhythmSegment<true>(r, noise, from, to, mix7, mix8);
  }
}

}  // namespace

void RenderRhythm(Slot& hihat, Slot& tom, Slot& snare, Slot& cymbal, std::uint16_t& cymbal_phase,
                  const EgBlock& eg, const std::uint32_t* noise, std::int32_t* mix7,
                  std::int32_t* mix8) {
  Slot* slots[4] = {&hihat, &tom, &snare, &cymbal};
  RhythmState r{{LoadRhythm(hihat), LoadRhythm(tom), LoadRhythm(snare), LoadRhythm(cymbal)},
                cymbal_phase};
  std::size_t next[4];
  for (std::size_t k = 0; k < 4; ++k)
    next[k] = eg.NextEvent(slots[k]->env, 0);
  std::size_t i = 0;
  while (i < eg.length) {
    const std::size_t at = *std::min_element(next, next + 4);
    const std::size_t end = at == eg.length ? at : at + 1;
    RenderRhythmSegment(r, noise, i, end, mix7, mix8);
    if (at == eg.length) break;
    // The envelopes' work after sample `at`; a key-on restarts the phase,
    // which then holds one increment.
    for (std::size_t k = 0; k < 4; ++k) {
      if (next[k] != at) continue;
      Slot& slot = *slots[k];
      if (Next(slot.env, slot.rates, eg.Phase(at))) r.op[k].phase = slot.phase_inc & kPhaseMask;
      r.op[k].linear = LinearTable(slot);
      r.op[k].heard = Muted(slot.env) ? 0 : -1;
      next[k] = eg.NextEvent(slot.env, at + 1);
    }
    i = end;
  }
  for (std::size_t k = 0; k < 4; ++k)
    slots[k]->phase = r.op[k].phase;
  cymbal_phase = static_cast<std::uint16_t>(r.cymbal_before);
}

}  // namespace chip
