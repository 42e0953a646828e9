// SPDX-License-Identifier: GPL-2.0-or-later
// The envelope generator: per slot a 9-bit attenuation level that attacks,
// decays to the sustain level and releases, stepped by one global clock.
//
// Everything an envelope does on one sample is the pure function Next(); the
// chip calls it only on the samples where it can change something (a step
// of the global clock at the current rate, or a transition marked pending),
// which Settle() works out after every change.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace chip {

inline constexpr std::uint16_t kLevelMax = 511;  // full attenuation, about 96 dB
inline constexpr std::uint16_t kLevelOffMask = 0x1F8;

enum class EgState : std::uint8_t { kAttack, kDecay, kSustain, kRelease };

// Effective rates (0..63: 4 * register rate + key scale, capped at 15 in the
// high four bits; 0 when the register rate is 0) and the sustain settings.
struct EgRates {
  std::uint8_t attack = 0;
  std::uint8_t decay = 0;
  std::uint8_t release = 0;
  std::uint8_t sustain_level = 0;  // level >> 4 at which decay ends: SL, with 15 meaning 31
  bool sustained = false;          // EGT: hold at the sustain level while keyed
};

struct Envelope {
  std::uint16_t level = kLevelMax;  // L: 9-bit attenuation, 0.1875 dB units, 0 = loudest
  EgState state = EgState::kRelease;
  std::uint8_t rate = 0;  // effective rate this state steps at now; 0 = the level holds
  bool key = false;       // key input: KEY-ON, or the rhythm bit, or the CSM pulse
  bool pending = false;   // a transition or a key change is due on the next sample
  bool off = true;        // level >= 1F8h outside attack: the mix skips this operator
};

// The envelope clock shared by all slots. A toggle flips every sample; on
// every other sample a 13-bit counter counts, and its trailing zeros decide
// which of the slow rates step on the next two samples.
inline constexpr unsigned kEgCounterMask = 0x1FFF;  // the clock's counter has 13 bits

struct EgClock {
  std::uint16_t counter = 0;
  std::uint8_t shift = 0;       // 1 + trailing zeros of counter, 0 when it is 0
  std::uint8_t counter_lo = 0;  // counter & 3, selects the fast rates' extra steps
  bool odd = false;

  // The clock's state as an index into kEgStep.
  unsigned Phase() const { return (odd ? 1u : 0u) + 2u * shift + 28u * counter_lo; }
  void Advance() {
    if (odd) Count();
    odd = !odd;
  }
  // n samples of Advance() at once.
  void AdvanceBy(std::size_t n) {
    const std::size_t counts = odd ? (n + 1) / 2 : n / 2;
    if (counts > 0) {
      const auto last = static_cast<unsigned>((counter + counts - 1) & kCounterMask);
      shift = ShiftOf(last);
      counter_lo = static_cast<std::uint8_t>(last & 3u);
      counter = static_cast<std::uint16_t>((last + 1) & kCounterMask);
    }
    if ((n & 1) != 0) odd = !odd;
  }

  // The count after an odd sample (Advance() without the toggle).
  void Count() {
    shift = ShiftOf(counter);
    counter_lo = static_cast<std::uint8_t>(counter & 3u);
    counter = static_cast<std::uint16_t>((counter + 1) & kCounterMask);
  }

 private:
  static constexpr unsigned kCounterMask = kEgCounterMask;
  static std::uint8_t ShiftOf(unsigned counter) {
    const unsigned low = counter & kCounterMask;
    return static_cast<std::uint8_t>(low == 0 ? 0 : 1 + std::countr_zero(low));
  }
};

inline constexpr unsigned kEgPhases = 112;
// kEgStep[phase][rate]: the step size 0..3 of an envelope at that effective
// rate on a sample with that clock phase (0 = no change).
extern const std::array<std::array<std::uint8_t, 64>, kEgPhases> kEgStep;

// 4-bit key scale value from the channel's F-number and block; NTS selects
// F-number bit 8 instead of bit 9.
inline unsigned KeyScaleValue(unsigned fnum, unsigned block, bool note_select) {
  return block * 2 + ((note_select ? fnum >> 8 : fnum >> 9) & 1u);
}
// Effective rate of a 4-bit rate register; KSR selects the full key scale
// value instead of its top two bits.
inline std::uint8_t EffectiveRate(unsigned rate, unsigned key_scale_value, bool ksr) {
  if (rate == 0) return 0;
  const unsigned r = 4 * rate + (ksr ? key_scale_value : key_scale_value >> 2);
  return static_cast<std::uint8_t>(r > 63 ? 63 : r);
}
inline std::uint8_t SustainLevel(unsigned sl) {
  return static_cast<std::uint8_t>(sl == 15 ? 31 : sl);
}

// Recomputes rate, pending and off after a change of level, state, key or rates.
inline void Settle(Envelope& e, const EgRates& r) {
  const bool attack = e.state == EgState::kAttack;
  e.off = !attack && (e.level & kLevelOffMask) == kLevelOffMask;
  const bool released = e.state == EgState::kRelease;
  e.pending = e.key == released || (attack && e.level == 0) ||
              (e.state == EgState::kDecay && (e.level >> 4) == r.sustain_level) ||
              (e.off && e.level != kLevelMax);
  switch (e.state) {
    case EgState::kAttack:
      e.rate = (r.attack >> 2) == 15 ? 0 : r.attack;  // a rate of 15 attacks only at key-on
      break;
    case EgState::kDecay:
      e.rate = r.decay;
      break;
    case EgState::kSustain:
      e.rate = r.sustained ? 0 : r.release;
      break;
    case EgState::kRelease:
      e.rate = r.release;
      break;
  }
  if (e.off) e.rate = 0;
}

// Whether the slot's output is left out of the mix: while its envelope is
// off, except in the sample of a key-on, which is still heard at its old
// level (so 0, or -1 in the negative half of a sine).
inline bool Muted(const Envelope& e) {
  return e.off && !(e.key && e.state == EgState::kRelease);
}

// One sample of the envelope at clock phase `phase`. Returns true on a
// key-on (the key input found the envelope released), when the slot's
// phase restarts. The level used for this sample's output is the one
// before the call.
inline bool Next(Envelope& e, const EgRates& r, unsigned phase) {
  const bool key_on = e.key && e.state == EgState::kRelease;
  unsigned rate = r.release;
  if (key_on || e.state == EgState::kAttack) {
    rate = r.attack;
  } else if (e.state == EgState::kDecay) {
    rate = r.decay;
  } else if (e.state == EgState::kSustain && r.sustained) {
    rate = 0;
  }
  int level = e.level;
  const bool instant = (r.attack >> 2) == 15;
  if (key_on && instant) level = 0;
  const bool off = (level & kLevelOffMask) == kLevelOffMask;
  if (e.state != EgState::kAttack && !key_on && off) level = kLevelMax;
  const unsigned step = kEgStep[phase][rate];
  switch (e.state) {
    case EgState::kAttack:
      if (level == 0) {
        e.state = EgState::kDecay;
      } else if (e.key && step != 0 && !instant) {
        // Exponential approach: the complement of the level, shifted right.
        level += ~level >> (4 - step);
      }
      break;
    case EgState::kDecay:
      if ((level >> 4) == r.sustain_level) {
        e.state = EgState::kSustain;
        break;
      }
      [[fallthrough]];
    case EgState::kSustain:
    case EgState::kRelease:
      if (!off && !key_on && step != 0) level += 1 << (step - 1);
      break;
  }
  e.level = static_cast<std::uint16_t>(level & kLevelMax);
  if (key_on) e.state = EgState::kAttack;
  if (!e.key) e.state = EgState::kRelease;
  Settle(e, r);
  return key_on;
}

}  // namespace chip
