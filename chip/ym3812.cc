// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/ym3812.h"

#include <bit>

#include "chip/counters.h"
#include "chip/noise.h"
#include "chip/phase.h"
#include "chip/write_timing.h"

namespace chip {
namespace {

static_assert(kLfoReader < 64);
static_assert(kClocksPerPass == int(kClocksPerSample));

// Rhythm key bits of BDh per slot (bass drum: both slots of channel 6).
constexpr std::uint8_t RhythmKeyBit(int slot) {
  switch (slot) {
    case kBassDrumModulator:
    case kBassDrumCarrier:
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
  clock_reach_ = {};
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
  lfo_count_ = static_cast<std::uint16_t>(kCountAtReset % kLfoCount);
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
  drum_slots_ = 0;
  modes_stale_ = true;
  testing_ = false;
  lfo_test_ = 0;
}

std::uint8_t Ym3812::ReadStatus() const {
  const std::uint8_t irq = flags_ != 0 ? kStatusIrq : 0;
  return static_cast<std::uint8_t>(irq | flags_ | kStatusAlwaysSet);
}

// The chip's sample n is the die's pass n - 1, whose slot 0 steps at bus
// clock 72n - 56: bus clock 72n is 14 steps into it.
constexpr unsigned kNoiseStepsToBusClock0 = (kClocksPerPass - kFirstStepClock) / kClocksPerStep;
static_assert(kNoiseStepsToBusClock0 == 14);

std::uint32_t Ym3812::NoiseRegister() const {
  return NoiseStepsAhead(noise_, kNoiseStepsToBusClock0);
}

void Ym3812::SetNoiseRegister(std::uint32_t value) {
  noise_ = value & kNoiseMask;
  for (unsigned k = 0; k < kNoiseStepsToBusClock0; ++k)
    noise_ = NoiseStepBack(noise_);
}

void Ym3812::Write(std::uint8_t reg, std::uint8_t value) {
  // Writes still on their way land first, so that every reader keeps the
  // order of the writes.
  if (!pending_.Empty()) pending_.LandDue(samples_, Lander{this}, true);
  index_ = reg;
  if (Accept(reg, value)) Land(reg, value, kAllReaders);
}

void Ym3812::WriteOnBus(std::uint8_t reg, std::uint8_t value, int clock, bool data_only) {
  constexpr int kLastClock = int(kClocksPerSample) - 1;
  clock = clock < 0 ? 0 : (clock > kLastClock ? kLastClock : clock);
  // Time on the bus does not run backwards: a write is no earlier than the
  // one before it.
  std::uint64_t at = samples_ * kClocksPerSample + static_cast<unsigned>(clock);
  if (at < last_write_clock_) at = last_write_clock_;
  const bool same_clock = at == last_write_clock_;
  if (!same_clock) clock_reach_ = {};
  last_write_clock_ = at;
  index_ = reg;
  if (!Accept(reg, value)) return;
  WriteReach reach = ReachOf(reg, static_cast<int>(at % kClocksPerSample), data_only);
  // Writes at one clock land in the order given: a reader takes this one
  // no sooner than the last write before it at this clock that it reads.
  for (std::size_t k = 0; same_clock && k + 1 < reach.at.size(); ++k) {
    for (std::size_t j = reach.at.size() - 1; j > k; --j) {
      const ReaderMask later = reach.at[k] & clock_reach_.at[j];
      reach.at[k] &= ~later;
      reach.at[j] |= later;
    }
  }
  for (std::size_t k = 0; k < reach.at.size(); ++k)
    clock_reach_.at[k] |= reach.at[k];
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
void Ym3812::Land(std::uint8_t reg, std::uint8_t value, ReaderMask readers) {
  using Kind = RegisterTarget::Kind;
  const RegisterTarget target = TargetOf(reg);
  // The test bits, the rhythm bit and the connection set the slots' modes.
  if (target.kind == Kind::kTest || target.kind == Kind::kRhythm ||
      target.kind == Kind::kConnection)
    modes_stale_ = true;
  auto slots = static_cast<std::uint32_t>(readers & kSlotReaders);
  if (target.kind == Kind::kFrequency || target.kind == Kind::kConnection)
    slots &= SlotBit(ModulatorOf(target.index)) | SlotBit(CarrierOf(target.index));
  switch (target.kind) {
    case Kind::kNone:
      return;
    case Kind::kTest: {
      if ((readers & ReaderBit(kTimerReader)) != 0) timer_seen_.test = value;
      if ((readers & ReaderBit(kLfoReader)) != 0) lfo_test_ = value;
      for (std::uint32_t m = slots; m != 0; m &= m - 1)
        seen_[static_cast<std::size_t>(std::countr_zero(m))].test = value;
      // While a test bit acts somewhere the chip renders slot by slot, a
      // sample at a time.
      std::uint8_t acting = timer_seen_.test | lfo_test_;
      for (const SlotRegisters& r : seen_)
        acting |= r.test;
      testing_ = (acting & kTestBits) != 0;
      return;
    }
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
    case Kind::kRhythm: {
      stale_increments_ |= slots;    // vibrato depth
      stale_attenuations_ |= slots;  // tremolo depth
      for (std::uint32_t m = slots; m != 0; m &= m - 1) {
        const int s = std::countr_zero(m);
        seen_[static_cast<std::size_t>(s)].rhythm = value;
        SetKey(s, KeyInput(s));
      }
      // Slots 12-17 as drums: at their steps, and as the sum adds them.
      const auto drums = static_cast<std::uint16_t>(
          (slots >> kFirstRhythmSlot) | (readers >> kSumReader & kRhythmSlotBits) << kRhythmSlots);
      if ((value & 0x20) != 0) {
        drum_slots_ |= drums;
      } else {
        drum_slots_ &= static_cast<std::uint16_t>(~drums);
      }
      return;
    }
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

bool Ym3812::SumAddsDrum(int slot) const {
  return (drum_slots_ >> (kRhythmSlots + slot - kFirstRhythmSlot) & 1u) != 0;
}

void Ym3812::SetKey(int slot, bool key) {
  Envelope& env = slots_[static_cast<std::size_t>(slot)].env;
  if (env.key == key) return;
  env.key = key;
  env.pending = true;
}

}  // namespace chip
