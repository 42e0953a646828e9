#include "chip/ym3812.h"

#include <algorithm>
#include <bit>

#include "chip/channels.h"
#include "chip/eg_block.h"
#include "chip/lfo.h"
#include "chip/noise.h"
#include "chip/output.h"
#include "chip/phase.h"
#include "chip/rhythm.h"
#include "chip/write_timing.h"

namespace chip {
namespace {

static_assert(kSamplesPerVibratoStep % kSamplesPerTremoloStep == 0);

constexpr std::uint32_t kAllSlots = kSlotReaders;
static_assert(kClocksPerPass == int(kClocksPerSample));

constexpr std::uint32_t SlotBit(int slot) {
  return ReaderBit(slot);
}

// The counters (envelope clock, tremolo, vibrato, timer prescalers) count
// the die's passes, and the chip's sample n is pass n - 1 (write_timing.h):
// they stand at zero in pass 0, so at sample 0 they are one count short of
// it. The count is taken modulo the envelope clock's period (16,384), which
// the vibrato's and the prescalers' divide; the tremolo keeps its own step.
constexpr std::uint64_t kCountAtReset = 2 * (kEgCounterMask + 1) - 1;
static_assert((kCountAtReset + 1) % (kSamplesPerVibratoStep * kVibratoSteps) == 0);
static_assert((kCountAtReset + 1) % kSamplesPerTimer2Tick == 0);

// The vibrato position follows the count at once; a new tremolo level is
// used a pass after the count's step (recording C: from counts 65, 129, ...).
constexpr std::uint64_t kTremoloLag = 1;

constexpr int kBassDrumModulator = 12;
constexpr int kHiHat = 13;
constexpr int kTom = 14;
constexpr int kSnare = 16;
constexpr int kCymbal = 17;

// Rhythm key bits of BDh per slot (bass drum: both slots of channel 6).
constexpr std::uint8_t RhythmKeyBit(int slot) {
  switch (slot) {
    case 12:
    case 15:
      return 0x10;
    case kHiHat:
      return 0x01;
    case kTom:
      return 0x04;
    case kSnare:
      return 0x08;
    case kCymbal:
      return 0x02;
    default:
      return 0;
  }
}

}  // namespace

void Ym3812::Reset() {
  regs_ = {};
  seen_ = {};
  feedback_seen_ = {};
  timer_seen_ = {};
  pending_.Clear();
  last_write_clock_ = 0;
  slots_ = {};
  eg_clock_ = {};
  eg_clock_.AdvanceBy(kCountAtReset);
  timer1_ = {};
  timer2_ = {};
  samples_ = 0;
  noise_ = 0;
  // The tremolo is at 0 from its first step, at count 1; before that (the
  // first two samples) at the step before, whose value 1 adds nothing at
  // either depth.
  tremolo_step_ = kTremoloSteps - 1;
  cymbal_phase_ = 0;
  late_sum_ = 0;
  late_taps_ = {};
  late_taps_split_ = true;
  vibrato_step_ = static_cast<std::uint8_t>(kCountAtReset / kSamplesPerVibratoStep % kVibratoSteps);
  flags_ = 0;
  index_ = 0;
  csm_pulse_ = false;
  stale_increments_ = kAllSlots;
  stale_attenuations_ = kAllSlots;
  tremolo_slots_ = 0;
}

std::uint8_t Ym3812::ReadStatus() const {
  const std::uint8_t irq = flags_ != 0 ? kStatusIrq : 0;
  return static_cast<std::uint8_t>(irq | flags_ | kStatusAlwaysSet);
}

void Ym3812::Write(std::uint8_t reg, std::uint8_t value) {
  // Writes still on their way land first, so that every reader keeps the
  // order of the writes.
  if (!pending_.Empty()) pending_.LandDue(samples_, Lander{this}, true);
  if (Accept(reg, value)) Land(reg, value, kAllReaders);
}

void Ym3812::WriteAt(std::uint8_t reg, std::uint8_t value, int clock) {
  constexpr int kLastClock = int(kClocksPerSample) - 1;
  clock = clock < 0 ? 0 : (clock > kLastClock ? kLastClock : clock);
  // Time on the bus does not run backwards: a write is no earlier than the
  // one before it.
  std::uint64_t at = samples_ * kClocksPerSample + static_cast<unsigned>(clock);
  if (at < last_write_clock_) at = last_write_clock_;
  last_write_clock_ = at;
  if (!Accept(reg, value)) return;
  const WriteReach reach = ReachOf(reg, static_cast<int>(at % kClocksPerSample));
  if (reach.at[0] != 0) Land(reg, value, reach.at[0]);
  const PendingWrite later{samples_, {reach.at[1], reach.at[2], reach.at[3]}, reg, value};
  if ((later.at[0] | later.at[1] | later.at[2]) == 0) return;
  if (pending_.Full()) pending_.LandOldest(Lander{this});
  pending_.Push(later);
}

// Stores a write in the register image; false for the writes that do not
// land at all.
bool Ym3812::Accept(std::uint8_t reg, std::uint8_t value) {
  const RegisterTarget target = TargetOf(reg);
  switch (target.kind) {
    case RegisterTarget::Kind::kNone:
      return false;
    case RegisterTarget::Kind::kOperator:
      // WSE gates the writes to the waveform registers only; an operator
      // keeps the waveform it last received.
      if (reg >= 0xE0 && !regs_.WaveformSelectEnabled()) return false;
      break;
    case RegisterTarget::Kind::kTimer:
      if (reg == 0x04 && (value & 0x80) != 0) return true;  // IRQ reset: the byte is not stored
      break;
    default:
      break;
  }
  regs_.raw[reg] = value;
  return true;
}

// A write reaches `readers` (write_timing.h): they see the new value from
// the next sample on.
void Ym3812::Land(std::uint8_t reg, std::uint8_t value, std::uint32_t readers) {
  using Kind = RegisterTarget::Kind;
  const RegisterTarget target = TargetOf(reg);
  std::uint32_t slots = readers & kSlotReaders;
  if (target.kind == Kind::kFrequency || target.kind == Kind::kConnection)
    slots &= SlotBit(ModulatorOf(target.index)) | SlotBit(CarrierOf(target.index));
  switch (target.kind) {
    case Kind::kNone:
    case Kind::kTest:
      return;
    case Kind::kTimer:
      if ((readers & ReaderBit(kTimerReader)) == 0) return;
      if (reg == 0x02) {
        timer_seen_.preset1 = value;
      } else if (reg == 0x03) {
        timer_seen_.preset2 = value;
      } else {
        WriteTimerControl(value);
      }
      return;
    case Kind::kNoteSelect:
      if ((readers & ReaderBit(kTimerReader)) != 0) timer_seen_.mode = value;
      for (std::uint32_t m = slots; m != 0; m &= m - 1) {
        const int s = std::countr_zero(m);
        seen_[static_cast<std::size_t>(s)].note = value;
        DecodeSlot(s);  // NTS changes key scale rates
      }
      return;
    case Kind::kRhythm:
      stale_increments_ |= slots;    // vibrato depth
      stale_attenuations_ |= slots;  // tremolo depth
      for (std::uint32_t m = slots; m != 0; m &= m - 1) {
        const int s = std::countr_zero(m);
        seen_[static_cast<std::size_t>(s)].rhythm = value;
        SetKey(s, KeyInput(s));
      }
      return;
    case Kind::kFrequency:
      for (std::uint32_t m = slots; m != 0; m &= m - 1)
        LandFrequency(std::countr_zero(m), reg, value);
      return;
    case Kind::kConnection:
      // Feedback and connection are read per block.
      for (std::uint32_t m = slots; m != 0; m &= m - 1)
        seen_[static_cast<std::size_t>(std::countr_zero(m))].connection = value;
      if ((readers & ReaderBit(kFeedbackReader + target.index)) != 0)
        feedback_seen_[static_cast<std::size_t>(target.index)] = value;
      return;
    case Kind::kOperator:
      seen_[static_cast<std::size_t>(target.index)].op[static_cast<std::size_t>(target.group)] =
          value;
      DecodeSlot(target.index);
      if (target.group == 0) stale_increments_ |= SlotBit(target.index);  // multiple and vibrato
      return;
  }
}

// F-number, block and key as one slot of the channel sees them.
void Ym3812::LandFrequency(int s, std::uint8_t reg, std::uint8_t value) {
  SlotRegisters& r = seen_[static_cast<std::size_t>(s)];
  if (reg < 0xB0) {
    r.fnum_low = value;
  } else {
    r.fnum_high = value;
  }
  stale_increments_ |= SlotBit(s);
  DecodeSlot(s);
  SetKey(s, KeyInput(s));
}

void Ym3812::WriteTimerControl(std::uint8_t value) {
  if ((value & 0x80) != 0) {
    flags_ = 0;  // IRQ reset; the other bits of this write are not stored
    return;
  }
  const std::uint8_t before = timer_seen_.control;
  timer_seen_.control = value;
  // Starting a timer loads its preset; for timer 1 in CSM mode that is a
  // reload like an overflow, and keys every slot on for the next sample.
  const auto started = static_cast<std::uint8_t>(value & ~before);
  if ((started & 0x01) != 0) {
    timer1_.counter = timer_seen_.preset1;
    if (timer_seen_.CsmMode()) csm_pulse_ = true;
  }
  if ((started & 0x02) != 0) timer2_.counter = timer_seen_.preset2;
  // A masked timer's flag is held at 0.
  if (timer_seen_.Timer1Masked()) flags_ &= static_cast<std::uint8_t>(~kStatusTimer1);
  if (timer_seen_.Timer2Masked()) flags_ &= static_cast<std::uint8_t>(~kStatusTimer2);
}

void Ym3812::DecodeSlot(int s) {
  const SlotRegisters& r = seen_[static_cast<std::size_t>(s)];
  const unsigned fnum = r.FNumber();
  const unsigned block = r.Block();
  const unsigned ksv = KeyScaleValue(fnum, block, r.NoteSelect());
  const bool ksr = r.KeyScaleRate();
  Slot& slot = slots_[static_cast<std::size_t>(s)];
  slot.rates.attack = EffectiveRate(r.AttackRate(), ksv, ksr);
  slot.rates.decay = EffectiveRate(r.DecayRate(), ksv, ksr);
  slot.rates.release = EffectiveRate(r.ReleaseRate(), ksv, ksr);
  slot.rates.sustain_level = SustainLevel(r.SustainLevel());
  slot.rates.sustained = r.SustainedEnvelope();
  slot.att_base = static_cast<std::uint16_t>(4 * r.TotalLevel() +
                                             KeyScaleAttenuation(fnum, block, r.KeyScaleLevel()));
  slot.wave = static_cast<std::uint16_t>(r.Waveform() * kWaveLength);
  stale_attenuations_ |= SlotBit(s);
  if (r.Tremolo()) {
    tremolo_slots_ |= SlotBit(s);
  } else {
    tremolo_slots_ &= ~SlotBit(s);
  }
  slot.env.pending = true;  // rates may have changed under the current state
}

bool Ym3812::KeyInput(int s) const {
  const SlotRegisters& r = seen_[static_cast<std::size_t>(s)];
  if (r.KeyOn()) return true;
  return r.RhythmMode() && (r.RhythmKeys() & RhythmKeyBit(s)) != 0;
}

void Ym3812::SetKey(int slot, bool key) {
  Envelope& env = slots_[static_cast<std::size_t>(slot)].env;
  if (env.key == key) return;
  env.key = key;
  env.pending = true;
}

// Channels 6-8 render as drums from the sample in which the first of their
// slots in the pass, the bass drum's modulator, sees the rhythm bit (the
// others see it then or a sample earlier).
bool Ym3812::RhythmMode() const {
  return seen_[kBassDrumModulator].RhythmMode();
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
    const std::uint64_t count = Count();
    std::size_t len =
        kBlockSamples - static_cast<std::size_t>((count - kTremoloLag) % kBlockSamples);
    const auto to_vibrato_step =
        static_cast<std::size_t>(kSamplesPerVibratoStep - count % kSamplesPerVibratoStep);
    if (to_vibrato_step < len) len = to_vibrato_step;
    if (len > n) len = n;
    if (csm_pulse_) {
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
  // mix[i] is the word of sample i; slots 15-17 of sample i add to mix[i +
  // 1], and mix[n] is carried to the next block.
  BlockMix mix = {};
  mix[0] = late_sum_;
  const bool silent = RenderSilentBlock(n);
  if constexpr (kTaps) {
    RenderTaps(n, silent, mix, taps);
  } else if (!silent) {
    RenderChannels<false>(n, mix, nullptr);
  }
  late_sum_ = mix[n];
  if (pulse) {
    for (int s = 0; s < kSlots; ++s)
      SetKey(s, KeyInput(s));
  }
  if (silent && mix[0] == 0) {
    std::fill(out, out + n, std::int16_t{0});
  } else {
    // In whole runs of kRun, so that the inner loop has a fixed length and
    // vectorises (what lies past n is not copied out).
    constexpr std::size_t kRun = 8;
    static_assert(kBlockSamples % kRun == 0);
    std::int16_t block[kBlockSamples];
    for (std::size_t run = 0; run < n; run += kRun) {
      if (output_ == Output::kDac) {
        for (std::size_t i = run; i < run + kRun; ++i)
          block[i] = DacValue(Clamp16(mix[i]));
      } else {
        for (std::size_t i = run; i < run + kRun; ++i)
          block[i] = static_cast<std::int16_t>(Clamp16(mix[i]));
      }
    }
    std::copy(block, block + n, out);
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
    const unsigned tremolo = r.Tremolo() ? TremoloAttenuation(tremolo_step_, r.DeepTremolo()) : 0;
    slot.att = static_cast<std::uint16_t>(slot.att_base + tremolo);
  }
  stale_attenuations_ = 0;
}

// A block in which every slot is dormant (and rhythm mode is off) adds
// nothing to the mix: only phases, feedback histories, the envelope clock
// and the noise move. Returns false when the block has work.
bool Ym3812::RenderSilentBlock(std::size_t n) {
  if (RhythmMode()) return false;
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
  EgBlock eg;
  eg.Fill(eg_clock_, n);
  const bool rhythm = RhythmMode();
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
  for (int c = 0; c < (rhythm ? 7 : kChannels); ++c) {
    Slot& mod = slots_[static_cast<std::size_t>(ModulatorOf(c))];
    Slot& car = slots_[static_cast<std::size_t>(CarrierOf(c))];
    if (Dormant(mod) && Dormant(car)) {
      RenderDormant(mod, car, Feedback(c), n);
    } else {
      // The carrier takes its modulation, and the modulator is heard, by
      // the connection bit each of them sees.
      const bool bass_drum = c == 6 && rhythm;
      if constexpr (kTaps) channel_of[count] = c;
      jobs[count++] = {&mod,
                       &car,
                       Feedback(c),
                       !seen_[static_cast<std::size_t>(CarrierOf(c))].Additive(),
                       seen_[static_cast<std::size_t>(ModulatorOf(c))].Additive() && !bass_drum,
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

unsigned Ym3812::Feedback(int channel) const {
  return FeedbackOf(feedback_seen_[static_cast<std::size_t>(channel)]);
}

// Keeps the cymbal's phase output of the last sample for a switch to rhythm
// mode. Phases restart only on a block's first sample (keys change between
// blocks), so after two or more samples it is one increment back.
void Ym3812::KeepCymbalPhase(std::size_t n, std::uint32_t before) {
  const Slot& cymbal = slots_[kCymbal];
  const std::uint32_t last = (cymbal.phase - cymbal.phase_inc) & kPhaseMask;
  cymbal_phase_ = static_cast<std::uint16_t>(n == 1 ? before : last >> kPhaseFractionBits);
}

std::uint64_t Ym3812::Count() const {
  return samples_ + kCountAtReset;
}

// The end of the block: timers (and CSM), tremolo and vibrato steps.
void Ym3812::AdvanceCounters(std::size_t n) {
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

  const std::uint64_t count = Count();
  const std::uint64_t end = count + n;
  if ((end - kTremoloLag) / kSamplesPerTremoloStep !=
      (count - kTremoloLag) / kSamplesPerTremoloStep) {
    tremolo_step_ = static_cast<std::uint16_t>((tremolo_step_ + 1) % kTremoloSteps);
    stale_attenuations_ |= tremolo_slots_;
  }
  if (end / kSamplesPerVibratoStep != count / kSamplesPerVibratoStep) {
    vibrato_step_ = static_cast<std::uint8_t>((vibrato_step_ + 1) % kVibratoSteps);
    stale_increments_ = kAllSlots;
  }
  samples_ += n;
}

}  // namespace chip
