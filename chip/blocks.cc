// SPDX-License-Identifier: GPL-2.0-or-later
// Generate(): the blocks, their slots' setup, the channels' paths, and the
// counters at each block's end.
#include <algorithm>
#include <bit>

#include "chip/channels.h"
#include "chip/counters.h"
#include "chip/eg_block.h"
#include "chip/noise.h"
#include "chip/output.h"
#include "chip/slot_by_slot.h"
#include "chip/write_timing.h"
#include "chip/ym3812.h"

namespace chip {

unsigned Ym3812::Feedback(int channel) const {
  return FeedbackOf(feedback_seen_[static_cast<std::size_t>(channel)]);
}

std::uint64_t Ym3812::Count() const {
  return samples_ + kCountAtReset;
}

void Ym3812::Generate(std::int16_t* out, std::size_t n) {
  if (n > 0) late_taps_split_ = false;
  GenerateBlocks<false>(out, n, nullptr);
}

void Ym3812::Generate(std::int16_t* out, std::size_t n, ChannelTaps* taps) {
  if (taps == nullptr) return Generate(out, n);
  GenerateBlocks<true>(out, n, taps);
}

template <bool kTaps>
void Ym3812::GenerateBlocks(std::int16_t* out, std::size_t n, ChannelTaps* taps) {
  while (n > 0) {
    if (pending_.NextDue() <= samples_) pending_.LandDue(samples_, Lander{this});
    std::size_t len = kBlockSamples - (lfo_count_ + kLfoCount - kTremoloLag) % kBlockSamples;
    const std::size_t to_vibrato_step = kLfoCount - lfo_count_;
    if (to_vibrato_step < len) len = to_vibrato_step;
    if (len > n) len = n;
    if (csm_pulse_ || testing_) {
      len = 1;
    } else if (timer_seen_.CsmMode() && timer_seen_.Timer1Started()) {
      // End the block where timer 1 reloads: the next sample is the pulse.
      const std::uint64_t until = timer1_.SamplesUntilOverflow(kSamplesPerTimer1Tick, Count());
      if (until < len) len = static_cast<std::size_t>(until);
    }
    // End it where a write reaches more of its readers.
    const std::uint64_t due = pending_.NextDue() - samples_;
    if (due < len) len = static_cast<std::size_t>(due);
    RenderBlock<kTaps>(out, len, taps);
    out += len;
    if constexpr (kTaps) taps += len;
    n -= len;
  }
}

template <bool kTaps>
void Ym3812::RenderBlock(std::int16_t* out, std::size_t n, ChannelTaps* taps) {
  const bool pulse = csm_pulse_;
  csm_pulse_ = false;
  if (pulse) {
    for (int s = 0; s < kSlots; ++s)
      SetKey(s, true);
  }
  PrepareSlots();
  const bool silent = RenderSilentBlock(n);
  if (!kTaps && silent) {
    // Nothing but the word carried from the block before.
    std::fill(out, out + n, std::int16_t{0});
    if (late_sum_ != 0) {
      const std::int32_t word = Clamp16(late_sum_);
      const auto clamped = static_cast<std::int16_t>(word);
      out[0] = output_ == Output::kDac ? DacValue(clamped) : clamped;
    }
    late_sum_ = 0;
  } else {
    // The words go out in whole runs of kRun, so that the inner loop has a
    // fixed length and vectorises (what lies past n is not copied out).
    constexpr std::size_t kRun = 8;
    static_assert(kBlockSamples % kRun == 0);
    const std::size_t runs_end = (n + kRun - 1) / kRun * kRun;
    // mix[i] is the word of sample i; slots 15-17 of sample i add to mix[i
    // + 1], and mix[n] is carried to the next block. (Only the words the
    // block reads are cleared: a short block is common.)
    BlockMix mix;
    std::fill(mix + 1, mix + std::max(runs_end, n + 1), 0);
    mix[0] = late_sum_;
    if constexpr (kTaps) {
      RenderTaps(n, silent, mix, taps);
    } else {
      RenderChannels<false>(n, mix, nullptr);
    }
    late_sum_ = mix[n];
    std::int16_t block[kBlockSamples];
    for (std::size_t run = 0; run < n; run += kRun) {
      if (output_ == Output::kDac) {
        for (std::size_t i = run; i < run + kRun; ++i)
          block[i] = DacValue(static_cast<std::int16_t>(Clamp16(mix[i])));
      } else {
        for (std::size_t i = run; i < run + kRun; ++i)
          block[i] = static_cast<std::int16_t>(Clamp16(mix[i]));
      }
    }
    std::copy(block, block + n, out);
  }
  if (pulse) {
    for (int s = 0; s < kSlots; ++s)
      SetKey(s, KeyInput(s));
  }
  AdvanceCounters(n);
}

// The block with each channel summed on its own; mix is their sum.
void Ym3812::RenderTaps(std::size_t n, bool silent, BlockMix& mix, ChannelTaps* taps) {
  BlockMix parts[kChannels] = {};
  if (late_taps_split_) {
    for (int c = 0; c < kChannels; ++c)
      parts[c][0] = late_taps_[static_cast<std::size_t>(c)];
  } else {
    parts[6][0] = late_sum_;  // not known by channel (see Generate())
  }
  if (!silent) RenderChannels<true>(n, mix, parts);
  for (std::size_t i = 0; i <= n; ++i) {
    std::int32_t sum = 0;
    for (int c = 0; c < kChannels; ++c)
      sum += parts[c][i];
    mix[i] = sum;
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (int c = 0; c < kChannels; ++c)
      taps[i][static_cast<std::size_t>(c)] = parts[c][i];
  }
  for (int c = 0; c < kChannels; ++c)
    late_taps_[static_cast<std::size_t>(c)] = parts[c][n];
  late_taps_split_ = true;
}

// Values that hold for a whole block: the phase increments with the
// current vibrato step, and the attenuations with the current tremolo.
// Only the slots whose inputs changed since the last block are refreshed
// (a block is often a sample or two between register writes).
void Ym3812::PrepareSlots() {
  // While a test bit acts, blocks are one sample long and every slot is
  // refreshed: the LFOs may step every sample.
  if (testing_) {
    stale_increments_ = kAllSlots;
    stale_attenuations_ = kAllSlots;
  }
  for (std::uint32_t m = stale_increments_; m != 0; m &= m - 1) {
    const int s = std::countr_zero(m);
    const SlotRegisters& r = seen_[static_cast<std::size_t>(s)];
    const unsigned fnum = r.FNumber();
    const int vibrato = r.Vibrato() ? VibratoOffset(fnum, vibrato_step_, r.DeepVibrato()) : 0;
    slots_[static_cast<std::size_t>(s)].phase_inc = PhaseIncrement(
        static_cast<unsigned>(static_cast<int>(fnum) + vibrato), r.Block(), r.Multiple());
  }
  stale_increments_ = 0;
  for (std::uint32_t m = stale_attenuations_; m != 0; m &= m - 1) {
    const int s = std::countr_zero(m);
    const SlotRegisters& r = seen_[static_cast<std::size_t>(s)];
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    // Test bit 7 resets the tremolo level: a slot that sees it reads 0.
    const bool tremolo = r.Tremolo() && (r.test & kTestLfoReset) == 0;
    slot.att = static_cast<std::uint16_t>(
        slot.att_base + (tremolo ? TremoloAttenuation(tremolo_step_, r.DeepTremolo()) : 0));
  }
  stale_attenuations_ = 0;
}

// A block in which every slot is dormant (and rhythm mode is off) adds
// nothing to the mix: only phases, feedback histories, the envelope clock
// and the noise move. Returns false when the block has work.
bool Ym3812::RenderSilentBlock(std::size_t n) {
  if (drum_slots_ != 0 || testing_) return false;
    // (Unrolled: straight tests, every block asks this.)
#pragma GCC unroll 18
  for (const Slot& slot : slots_) {
    if (!Dormant(slot)) return false;
  }
  const std::uint32_t cymbal_before = PhaseOut(slots_[kCymbal]);
  for (int c = 0; c < kChannels; ++c) {
    RenderDormant(slots_[static_cast<std::size_t>(ModulatorOf(c))],
                  slots_[static_cast<std::size_t>(CarrierOf(c))], Feedback(c), n);
  }
  eg_clock_.AdvanceBy(n);
  noise_ = NoiseAfter(noise_, n);
  KeepCymbalPhase(n, cymbal_before);
  return true;
}

// The channels' outputs into mix, or with parts into parts[channel], one
// channel at a time.
template <bool kTaps>
void Ym3812::RenderChannels(std::size_t n, BlockMix& mix, BlockMix* parts) {
  // Channels 6-8 in rhythm mode or in melodic mode; slot by slot in the
  // sample or two after the rhythm bit changes, and while a test bit acts;
  // and a block of one sample (writes landing sample after sample make
  // many), where setting up the groups and segments costs more than the
  // sample.
  const bool rhythm = drum_slots_ == kAllDrums;
  const bool melodic = drum_slots_ == 0;
  if (testing_ || !(rhythm || melodic) || n == 1) {
    std::int32_t* mixes[kChannels];
    for (int c = 0; c < kChannels; ++c)
      mixes[c] = kTaps ? parts[c] : mix;
    RenderSlotBySlot(slots_, Modes(), eg_clock_, n, noise_, cymbal_phase_, mixes);
    eg_clock_.AdvanceBy(n);
    return;
  }
  EgBlock eg;
  eg.Fill(eg_clock_, n);
  const std::uint32_t cymbal_before = PhaseOut(slots_[kCymbal]);
  std::uint32_t noise[kBlockSamples];
  if (rhythm) {
    for (std::size_t i = 0; i < n; ++i) {
      noise[i] = noise_;
      noise_ = NoiseNextSample(noise_);
    }
  } else {
    noise_ = NoiseAfter(noise_, n);
  }
  ChannelJob jobs[kChannels];
  int channel_of[kChannels];
  std::size_t count = 0;
  // (Unrolled: each channel's slots and kind are then constants; channels
  // 7 and 8 in rhythm mode are drums.)
  const int two_op_channels = rhythm ? 7 : kChannels;
#pragma GCC unroll 9
  for (int c = 0; c < kChannels; ++c) {
    if (c == two_op_channels) break;
    Slot& mod = slots_[static_cast<std::size_t>(ModulatorOf(c))];
    Slot& car = slots_[static_cast<std::size_t>(CarrierOf(c))];
    if (Dormant(mod) && Dormant(car)) {
      RenderDormant(mod, car, Feedback(c), n);
    } else {
      // The modulator's output goes to its carrier's phase or to the sum by
      // the connection bit the modulator sees; the bass drum is heard by
      // its carrier, doubled.
      const bool additive = seen_[static_cast<std::size_t>(ModulatorOf(c))].Additive();
      const bool bass_drum = c == 6 && rhythm;
      if constexpr (kTaps) channel_of[count] = c;
      jobs[count++] = {&mod,
                       &car,
                       Feedback(c),
                       !additive,
                       additive && !bass_drum,
                       CarrierOf(c) >= kFirstLateSlot,
                       bass_drum};
    }
  }
  if constexpr (kTaps) {
    for (std::size_t j = 0; j < count; ++j)
      RenderTwoOpChannels(std::span<const ChannelJob>(&jobs[j], 1), eg, parts[channel_of[j]]);
  } else {
    RenderTwoOpChannels(std::span<const ChannelJob>(jobs, count), eg, mix);
  }
  if (rhythm) {
    RenderRhythm(slots_[kHiHat], slots_[kTom], slots_[kSnare], slots_[kCymbal], cymbal_phase_, eg,
                 noise, kTaps ? parts[7] : mix, kTaps ? parts[8] : mix);
  } else {
    KeepCymbalPhase(n, cymbal_before);
  }
}

// How each slot runs in a block rendered slot by slot.
const SlotModes& Ym3812::Modes() {
  if (modes_stale_) {
    modes_ = BuildModes();
    modes_stale_ = false;
  }
  return modes_;
}

SlotModes Ym3812::BuildModes() const {
  SlotModes modes;
  for (int s = kFirstRhythmSlot; drum_slots_ != 0 && s < kSlots; ++s) {
    // The bass drum's slots compute as melodic ones; only the sum tells.
    const bool computes_as_drum = s != kBassDrumModulator && s != kBassDrumCarrier;
    if ((drum_slots_ >> (s - kFirstRhythmSlot) & 1u) != 0 && computes_as_drum)
      modes.drum_steps |= SlotBit(s);
    if (SumAddsDrum(s)) modes.drum_sums |= SlotBit(s);
  }
  for (int s = 0; testing_ && s < kSlots; ++s) {
    const std::uint8_t test = seen_[static_cast<std::size_t>(s)].test;
    if ((test & kTestFullLevel) != 0) modes.full_level |= SlotBit(s);
    if ((test & kTestPhaseHeld) != 0) modes.phase_held |= SlotBit(s);
    if ((test & kTestLfoReset) != 0) modes.noise_ones |= SlotBit(s);
  }
  for (int c = 0; c < kChannels; ++c) {
    const auto ch = static_cast<std::size_t>(c);
    modes.additive[ch] = seen_[static_cast<std::size_t>(ModulatorOf(c))].Additive();
    modes.feedback[ch] = chip::Feedback(Feedback(c));
  }
  return modes;
}

// Keeps the cymbal's phase output of the last sample for a switch to rhythm
// mode. Phases restart only on a block's first sample (keys change between
// blocks), so after two or more samples it is one increment back.
void Ym3812::KeepCymbalPhase(std::size_t n, std::uint32_t before) {
  const Slot& cymbal = slots_[kCymbal];
  const std::uint32_t last = (cymbal.phase - cymbal.phase_inc) & kPhaseMask;
  cymbal_phase_ = static_cast<std::uint16_t>(n == 1 ? before : last >> kPhaseFractionBits);
}

// Test bit 1 makes the timers count at the step of every slot that sees
// it (the counter clock's ticks stop while the timers see it); an overflow
// is a CSM key-on only at the pass's last step, where the usual count falls.
void Ym3812::CountTimersAtSteps() {
  for (int s = 0; s < kSlots; ++s) {
    if ((seen_[static_cast<std::size_t>(s)].test & kTestTimers) == 0) continue;
    if (timer_seen_.Timer1Started() && timer1_.Count(timer_seen_.preset1)) {
      if (!timer_seen_.Timer1Masked()) flags_ |= kStatusTimer1;
      if (timer_seen_.CsmMode() && s == kSlots - 1) csm_pulse_ = true;
    }
    if (timer_seen_.Timer2Started() && timer2_.Count(timer_seen_.preset2) &&
        !timer_seen_.Timer2Masked())
      flags_ |= kStatusTimer2;
  }
}

// The end of the block: timers (and CSM), tremolo and vibrato steps.
void Ym3812::AdvanceCounters(std::size_t n) {
  if ((timer_seen_.test & kTestTimers) == 0) {
    if (timer_seen_.Timer1Started()) {
      const Timer::Result t1 =
          timer1_.Advance(timer_seen_.preset1, kSamplesPerTimer1Tick, Count(), n);
      if (t1.overflowed && !timer_seen_.Timer1Masked()) flags_ |= kStatusTimer1;
      if (timer_seen_.CsmMode() && t1.reloaded_last) csm_pulse_ = true;
    }
    if (timer_seen_.Timer2Started()) {
      const Timer::Result t2 =
          timer2_.Advance(timer_seen_.preset2, kSamplesPerTimer2Tick, Count(), n);
      if (t2.overflowed && !timer_seen_.Timer2Masked()) flags_ |= kStatusTimer2;
    }
  }
  // The LFO counter counts samples; the tremolo steps as its low six bits
  // wrap (used a pass late), the vibrato as it wraps.
  const std::size_t into_tremolo_step = (lfo_count_ + kLfoCount - kTremoloLag) % kBlockSamples;
  bool tremolo_steps = into_tremolo_step + n >= kBlockSamples;
  bool vibrato_steps = lfo_count_ + n >= kLfoCount;
  lfo_count_ = static_cast<std::uint16_t>((lfo_count_ + n) % kLfoCount);
  if (testing_) [[unlikely]] {
    CountTimersAtSteps();
    // Test bit 3 steps both every sample (the tremolo by the bit as the
    // counters saw it a pass before, timer_seen_, as its levels are used a
    // pass late).
    if ((timer_seen_.test & kTestLfoFast) != 0) tremolo_steps = true;
    if ((lfo_test_ & kTestLfoFast) != 0) vibrato_steps = true;
  }
  if (tremolo_steps) {
    tremolo_step_ = static_cast<std::uint16_t>((tremolo_step_ + 1) % kTremoloSteps);
    stale_attenuations_ |= tremolo_slots_;
  }
  if (vibrato_steps) {
    vibrato_step_ = static_cast<std::uint8_t>((vibrato_step_ + 1) % kVibratoSteps);
    stale_increments_ = kAllSlots;
  }
  if (testing_) [[unlikely]] {
    // Test bit 7 holds the LFO counter and the vibrato at 0, and the
    // tremolo from a pass later.
    if ((lfo_test_ & kTestLfoReset) != 0) {
      lfo_count_ = 0;
      vibrato_step_ = 0;
    }
    if ((timer_seen_.test & kTestLfoReset) != 0) tremolo_step_ = 0;
  }
  samples_ += n;
}

}  // namespace chip
