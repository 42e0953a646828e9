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

namespace chip {
namespace {

// Samples are rendered in blocks that never cross a tremolo step, so that
// the tremolo (and the vibrato, which steps 16 times slower) is constant
// within a block.
constexpr std::size_t kBlockSamples = kSamplesPerTremoloStep;
static_assert(kSamplesPerVibratoStep % kBlockSamples == 0);

constexpr std::uint32_t kAllSlots = (std::uint32_t{1} << kSlots) - 1;

constexpr std::uint32_t SlotBit(int slot) {
  return std::uint32_t{1} << slot;
}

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
  slots_ = {};
  eg_clock_ = {};
  timer1_ = {};
  timer2_ = {};
  samples_ = 0;
  noise_ = 0;
  tremolo_step_ = 0;
  cymbal_phase_ = 0;
  vibrato_step_ = 0;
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

void Ym3812::WriteData(std::uint8_t value) {
  WriteRegister(index_, value);
}

void Ym3812::WriteRegister(std::uint8_t reg, std::uint8_t value) {
  const unsigned group = reg & 0xE0u;
  if (group == 0x00) {
    switch (reg) {
      case 0x01:
      case 0x02:
      case 0x03:
        regs_.raw[reg] = value;
        break;
      case 0x04:
        WriteTimerControl(value);
        break;
      case 0x08:
        regs_.raw[reg] = value;
        for (int s = 0; s < kSlots; ++s)
          DecodeSlot(s);  // NTS changes key scale rates
        break;
      default:
        break;  // no register here on the YM3812
    }
    return;
  }
  if (group == 0xA0) {
    if (reg == 0xBD) {
      regs_.raw[reg] = value;
      stale_increments_ = kAllSlots;    // vibrato depth
      stale_attenuations_ = kAllSlots;  // tremolo depth
      UpdateKeys();
      return;
    }
    const unsigned channel = reg & 0x0Fu;
    if (channel < kChannels) {
      regs_.raw[reg] = value;
      DecodeChannel(static_cast<int>(channel));
    }
    return;
  }
  if (group == 0xC0) {
    if (reg <= 0xC8) regs_.raw[reg] = value;  // feedback and connection, read per block
    return;
  }
  // 20-35, 40-55, 60-75, 80-95, E0-F5: operator registers.
  const int slot = SlotAtOffset(reg & 0x1Fu);
  if (slot < 0) return;
  // WSE gates the writes to the waveform registers only; an operator keeps
  // the waveform it last received.
  if (group == 0xE0 && !regs_.WaveformSelectEnabled()) return;
  regs_.raw[reg] = value;
  DecodeSlot(slot);
  if (group == 0x20) stale_increments_ |= SlotBit(slot);  // multiple and vibrato
}

void Ym3812::WriteTimerControl(std::uint8_t value) {
  if ((value & 0x80) != 0) {
    flags_ = 0;  // IRQ reset; the other bits of this write are not stored
    return;
  }
  const std::uint8_t before = regs_.raw[0x04];
  regs_.raw[0x04] = value;
  // Starting a timer loads its preset; for timer 1 in CSM mode that is a
  // reload like an overflow, and keys every slot on for the next sample.
  const auto started = static_cast<std::uint8_t>(value & ~before);
  if ((started & 0x01) != 0) {
    timer1_.counter = regs_.Timer1Preset();
    if (regs_.CsmMode()) csm_pulse_ = true;
  }
  if ((started & 0x02) != 0) timer2_.counter = regs_.Timer2Preset();
  // A masked timer's flag is held at 0.
  if (regs_.Timer1Masked()) flags_ &= static_cast<std::uint8_t>(~kStatusTimer1);
  if (regs_.Timer2Masked()) flags_ &= static_cast<std::uint8_t>(~kStatusTimer2);
}

void Ym3812::DecodeSlot(int s) {
  const int channel = ChannelOfSlot(s);
  const unsigned fnum = regs_.FNumber(channel);
  const unsigned block = regs_.Block(channel);
  const unsigned ksv = KeyScaleValue(fnum, block, regs_.NoteSelect());
  const bool ksr = regs_.KeyScaleRate(s);
  Slot& slot = slots_[static_cast<std::size_t>(s)];
  slot.rates.attack = EffectiveRate(regs_.AttackRate(s), ksv, ksr);
  slot.rates.decay = EffectiveRate(regs_.DecayRate(s), ksv, ksr);
  slot.rates.release = EffectiveRate(regs_.ReleaseRate(s), ksv, ksr);
  slot.rates.sustain_level = SustainLevel(regs_.SustainLevel(s));
  slot.rates.sustained = regs_.SustainedEnvelope(s);
  slot.att_base = static_cast<std::uint16_t>(
      4 * regs_.TotalLevel(s) + KeyScaleAttenuation(fnum, block, regs_.KeyScaleLevel(s)));
  slot.wave = static_cast<std::uint16_t>(regs_.Waveform(s) * kWaveLength);
  stale_attenuations_ |= SlotBit(s);
  if (regs_.Tremolo(s)) {
    tremolo_slots_ |= SlotBit(s);
  } else {
    tremolo_slots_ &= ~SlotBit(s);
  }
  slot.env.pending = true;  // rates may have changed under the current state
}

void Ym3812::DecodeChannel(int channel) {
  // F-number and block
  stale_increments_ |= SlotBit(ModulatorOf(channel)) | SlotBit(CarrierOf(channel));
  DecodeSlot(ModulatorOf(channel));
  DecodeSlot(CarrierOf(channel));
  SetKey(ModulatorOf(channel), KeyInput(ModulatorOf(channel)));
  SetKey(CarrierOf(channel), KeyInput(CarrierOf(channel)));
}

bool Ym3812::KeyInput(int slot) const {
  if (regs_.KeyOn(ChannelOfSlot(slot))) return true;
  return regs_.RhythmMode() && (regs_.RhythmKeys() & RhythmKeyBit(slot)) != 0;
}

void Ym3812::SetKey(int slot, bool key) {
  Envelope& env = slots_[static_cast<std::size_t>(slot)].env;
  if (env.key == key) return;
  env.key = key;
  env.pending = true;
}

void Ym3812::UpdateKeys() {
  for (int s = kBassDrumModulator; s < kSlots; ++s)
    SetKey(s, KeyInput(s));
}

void Ym3812::Generate(std::int16_t* out, std::size_t n) {
  while (n > 0) {
    std::size_t len = kBlockSamples - static_cast<std::size_t>(samples_ % kBlockSamples);
    if (len > n) len = n;
    if (csm_pulse_) {
      len = 1;
    } else if (regs_.CsmMode() && regs_.Timer1Started()) {
      // End the block where timer 1 reloads: the next sample is the pulse.
      const std::uint64_t until = timer1_.SamplesUntilOverflow(kSamplesPerTimer1Tick, samples_);
      if (until < len) len = static_cast<std::size_t>(until);
    }
    RenderBlock(out, len);
    out += len;
    n -= len;
  }
}

void Ym3812::RenderBlock(std::int16_t* out, std::size_t n) {
  const bool pulse = csm_pulse_;
  csm_pulse_ = false;
  if (pulse) {
    for (int s = 0; s < kSlots; ++s)
      SetKey(s, true);
  }
  PrepareSlots();
  std::int32_t mix[kBlockSamples] = {};
  const bool silent = RenderSilentBlock(n);
  if (!silent) RenderChannels(n, mix);
  if (pulse) {
    for (int s = 0; s < kSlots; ++s)
      SetKey(s, KeyInput(s));
  }
  if (silent) {
    std::fill(out, out + n, std::int16_t{0});
  } else {
    // In whole runs of kRun, so that the inner loop has a fixed length and
    // vectorises (mix is zero past n).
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

// Values that hold for a whole block: the phase increments with the
// current vibrato step, and the attenuations with the current tremolo.
// Only the slots whose inputs changed since the last block are refreshed
// (a block is often a sample or two between register writes).
void Ym3812::PrepareSlots() {
  if (stale_increments_ != 0) {
    const bool deep = regs_.DeepVibrato();
    for (std::uint32_t m = stale_increments_; m != 0; m &= m - 1) {
      const int s = std::countr_zero(m);
      const int channel = ChannelOfSlot(s);
      const unsigned fnum = regs_.FNumber(channel);
      const int vibrato = regs_.Vibrato(s) ? VibratoOffset(fnum, vibrato_step_, deep) : 0;
      slots_[static_cast<std::size_t>(s)].phase_inc =
          PhaseIncrement(static_cast<unsigned>(static_cast<int>(fnum) + vibrato),
                         regs_.Block(channel), regs_.Multiple(s));
    }
    stale_increments_ = 0;
  }
  if (stale_attenuations_ != 0) {
    const std::uint16_t tremolo = TremoloAttenuation(tremolo_step_, regs_.DeepTremolo());
    for (std::uint32_t m = stale_attenuations_; m != 0; m &= m - 1) {
      const int s = std::countr_zero(m);
      Slot& slot = slots_[static_cast<std::size_t>(s)];
      slot.att = static_cast<std::uint16_t>(slot.att_base + (regs_.Tremolo(s) ? tremolo : 0));
    }
    stale_attenuations_ = 0;
  }
}

// A block in which every slot is dormant (and rhythm mode is off) adds
// nothing to the mix: only phases, feedback histories, the envelope clock
// and the noise move. Returns false when the block has work.
bool Ym3812::RenderSilentBlock(std::size_t n) {
  if (regs_.RhythmMode()) return false;
  for (const Slot& slot : slots_) {
    if (!Dormant(slot)) return false;
  }
  const std::uint32_t cymbal_before = PhaseOut(slots_[kCymbal]);
  for (int c = 0; c < kChannels; ++c) {
    RenderDormant(slots_[static_cast<std::size_t>(ModulatorOf(c))],
                  slots_[static_cast<std::size_t>(CarrierOf(c))], regs_.Feedback(c), n);
  }
  eg_clock_.AdvanceBy(n);
  noise_ = NoiseAfter(noise_, n);
  KeepCymbalPhase(n, cymbal_before);
  return true;
}

void Ym3812::RenderChannels(std::size_t n, std::int32_t* mix) {
  EgBlock eg;
  eg.Fill(eg_clock_, n);
  const bool rhythm = regs_.RhythmMode();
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
  std::size_t count = 0;
  for (int c = 0; c < (rhythm ? 7 : kChannels); ++c) {
    Slot& mod = slots_[static_cast<std::size_t>(ModulatorOf(c))];
    Slot& car = slots_[static_cast<std::size_t>(CarrierOf(c))];
    if (Dormant(mod) && Dormant(car)) {
      RenderDormant(mod, car, regs_.Feedback(c), n);
    } else {
      jobs[count++] = {&mod, &car, regs_.Feedback(c), regs_.Additive(c), c == 6 && rhythm};
    }
  }
  RenderTwoOpChannels(std::span<const ChannelJob>(jobs, count), eg, mix);
  if (rhythm) {
    RenderRhythm(slots_[kHiHat], slots_[kTom], slots_[kSnare], slots_[kCymbal], cymbal_phase_, eg,
                 noise, mix);
  } else {
    KeepCymbalPhase(n, cymbal_before);
  }
}

// Keeps the cymbal's phase output of the last sample for a switch to rhythm
// mode. Phases restart only on a block's first sample (keys change between
// blocks), so after two or more samples it is one increment back.
void Ym3812::KeepCymbalPhase(std::size_t n, std::uint32_t before) {
  const Slot& cymbal = slots_[kCymbal];
  const std::uint32_t last = (cymbal.phase - cymbal.phase_inc) & kPhaseMask;
  cymbal_phase_ = static_cast<std::uint16_t>(n == 1 ? before : last >> kPhaseFractionBits);
}

// The end of the block: timers (and CSM), tremolo and vibrato steps.
void Ym3812::AdvanceCounters(std::size_t n) {
  if (regs_.Timer1Started()) {
    const Timer::Result t1 =
        timer1_.Advance(regs_.Timer1Preset(), kSamplesPerTimer1Tick, samples_, n);
    if (t1.overflowed && !regs_.Timer1Masked()) flags_ |= kStatusTimer1;
    if (regs_.CsmMode() && t1.reloaded_last) csm_pulse_ = true;
  }
  if (regs_.Timer2Started()) {
    const Timer::Result t2 =
        timer2_.Advance(regs_.Timer2Preset(), kSamplesPerTimer2Tick, samples_, n);
    if (t2.overflowed && !regs_.Timer2Masked()) flags_ |= kStatusTimer2;
  }

  const std::uint64_t end = samples_ + n;
  if (end / kSamplesPerTremoloStep != samples_ / kSamplesPerTremoloStep) {
    tremolo_step_ = static_cast<std::uint16_t>((tremolo_step_ + 1) % kTremoloSteps);
    stale_attenuations_ |= tremolo_slots_;
  }
  if (end / kSamplesPerVibratoStep != samples_ / kSamplesPerVibratoStep) {
    vibrato_step_ = static_cast<std::uint8_t>((vibrato_step_ + 1) % kVibratoSteps);
    stale_increments_ = kAllSlots;
  }
  samples_ = end;
}

}  // namespace chip
