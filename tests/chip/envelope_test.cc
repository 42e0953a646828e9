// SPDX-License-Identifier: GPL-2.0-or-later
// The envelope generator's decisions as a pure function: one case per rule
// of its state machine, the attack curve, and the average speed of every
// rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chip/envelope.h"

namespace {

using chip::EgRates;
using chip::EgState;
using chip::Envelope;

// At clock phase 0 the fast rates step every sample by a fixed amount:
// rate 52 by s = 1, 56 by s = 2, 59 by s = 3, 60 and up by s = 3.
constexpr unsigned kPhase0 = 0;

struct Case {
  const char* rule;
  EgState state;
  int level;
  bool key;
  EgRates rates;
  EgState next_state;
  int next_level;
  bool key_on;
};

EgRates Rates(int attack, int decay, int release, int sl, bool sustained) {
  return {static_cast<std::uint8_t>(attack), static_cast<std::uint8_t>(decay),
          static_cast<std::uint8_t>(release), chip::SustainLevel(static_cast<unsigned>(sl)),
          sustained};
}

const Case kCases[] = {
    {"key-on finds the envelope released: attack, no step yet", EgState::kRelease, 511, true,
     Rates(52, 0, 0, 0, true), EgState::kAttack, 511, true},
    {"key-on at attack rate 60..63 jumps to 0 dB", EgState::kRelease, 300, true,
     Rates(61, 0, 0, 0, true), EgState::kAttack, 0, true},
    {"attack step s = 1: L - ceil((L + 1) / 8)", EgState::kAttack, 511, true,
     Rates(52, 0, 0, 0, true), EgState::kAttack, 447, false},
    {"attack step s = 2: L - ceil((L + 1) / 4)", EgState::kAttack, 511, true,
     Rates(56, 0, 0, 0, true), EgState::kAttack, 383, false},
    {"attack step s = 3: L - ceil((L + 1) / 2)", EgState::kAttack, 511, true,
     Rates(59, 0, 0, 0, true), EgState::kAttack, 255, false},
    {"attack at rate 60..63 after key-on freezes", EgState::kAttack, 300, true,
     Rates(60, 0, 0, 0, true), EgState::kAttack, 300, false},
    {"attack is never forced off", EgState::kAttack, 508, true, Rates(0, 0, 0, 0, true),
     EgState::kAttack, 508, false},
    {"attack at 0 dB turns to decay", EgState::kAttack, 0, true, Rates(52, 60, 0, 5, true),
     EgState::kDecay, 0, false},
    {"decay step s = 2 adds 2", EgState::kDecay, 10, true, Rates(0, 56, 0, 5, true),
     EgState::kDecay, 12, false},
    {"decay step s = 3 adds 4", EgState::kDecay, 10, true, Rates(0, 60, 0, 5, true),
     EgState::kDecay, 14, false},
    {"decay reaching the sustain level turns to sustain", EgState::kDecay, 80, true,
     Rates(0, 60, 0, 5, true), EgState::kSustain, 80, false},
    {"SL 15 means 93 dB", EgState::kDecay, 496, true, Rates(0, 60, 0, 15, true), EgState::kSustain,
     496, false},
    {"sustained (EGT 1) holds", EgState::kSustain, 80, true, Rates(0, 60, 60, 5, true),
     EgState::kSustain, 80, false},
    {"percussive (EGT 0) sustain falls at the release rate", EgState::kSustain, 80, true,
     Rates(0, 60, 52, 5, false), EgState::kSustain, 81, false},
    {"key-off releases, stepping at the old state's rate this sample", EgState::kSustain, 80, false,
     Rates(0, 0, 60, 5, true), EgState::kRelease, 80, false},
    {"key-off during decay steps at the decay rate once more", EgState::kDecay, 40, false,
     Rates(0, 56, 60, 5, true), EgState::kRelease, 42, false},
    {"release step", EgState::kRelease, 100, false, Rates(0, 0, 52, 0, true), EgState::kRelease,
     101, false},
    {"rate 0 holds", EgState::kRelease, 100, false, Rates(0, 0, 0, 0, true), EgState::kRelease, 100,
     false},
    {"at 1F8h outside attack the level is forced off", EgState::kRelease, 505, false,
     Rates(0, 0, 52, 0, true), EgState::kRelease, 511, false},
    {"a released envelope stays off", EgState::kRelease, 511, false, Rates(60, 60, 60, 0, true),
     EgState::kRelease, 511, false},
};

class EnvelopeRule : public testing::TestWithParam<Case> {};

TEST_P(EnvelopeRule, NextFollowsTheRule) {
  const Case& c = GetParam();
  Envelope e;
  e.state = c.state;
  e.level = static_cast<std::uint16_t>(c.level);
  e.key = c.key;
  chip::Settle(e, c.rates);
  const bool key_on = chip::Next(e, c.rates, kPhase0);
  EXPECT_EQ(e.state, c.next_state) << c.rule;
  EXPECT_EQ(e.level, c.next_level) << c.rule;
  EXPECT_EQ(key_on, c.key_on) << c.rule;
  EXPECT_EQ(e.off, e.state != EgState::kAttack && e.level >= 504) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, EnvelopeRule, testing::ValuesIn(kCases));

TEST(Envelope, AttackCurveFromSilence) {
  const struct {
    int rate;
    std::size_t steps;
    std::vector<int> start;
  } curves[] = {{52, 35, {511, 447, 391, 342, 299, 261, 228, 199, 174, 152, 132, 115}},
                {56, 19, {511, 383, 287, 215, 161, 120}},
                {59, 9, {511, 255, 127, 63, 31, 15, 7, 3, 1, 0}}};
  for (const auto& c : curves) {
    Envelope e;
    e.state = EgState::kAttack;
    e.key = true;
    const EgRates rates = Rates(c.rate, 0, 0, 0, true);
    std::vector<int> levels{e.level};
    while (e.level != 0 && levels.size() < 100) {
      chip::Next(e, rates, kPhase0);
      levels.push_back(e.level);
    }
    EXPECT_EQ(levels.size() - 1, c.steps) << "rate " << c.rate;
    EXPECT_EQ(std::vector<int>(levels.begin(),
                               levels.begin() + static_cast<std::ptrdiff_t>(c.start.size())),
              c.start)
        << "rate " << c.rate;
  }
}

TEST(Envelope, EveryRateAveragesItsSpeed) {
  // Over a whole cycle of the clock's counter (8192 counts, 16384 samples)
  // a decay at rate 4 * hi + lo moves (4 + lo) * 2^(hi - 15) units a
  // sample, and 4 at rates 60..63; within a step or two (the counter's
  // zero steps no slow rate).
  constexpr std::size_t kCycle = 16384;
  for (unsigned rate = 4; rate < 64; ++rate) {
    chip::EgClock clock;
    double units = 0;
    for (std::size_t i = 0; i < kCycle; ++i) {
      const unsigned s = chip::kEgStep[clock.Phase()][rate];
      if (s != 0) units += 1 << (s - 1);
      clock.Advance();
    }
    const unsigned hi = rate >> 2;
    const unsigned lo = rate & 3;
    const double expected =
        hi == 15 ? 4.0 : (4.0 + lo) * std::ldexp(1.0, static_cast<int>(hi) - 15);
    EXPECT_NEAR(units, expected * kCycle, 4) << "rate " << rate;
  }
  for (std::size_t phase = 0; phase < chip::kEgPhases; ++phase)
    EXPECT_EQ(chip::kEgStep[phase][0], 0) << phase;
}

TEST(Envelope, EffectiveRateFromKeyScale) {
  EXPECT_EQ(chip::EffectiveRate(0, 15, true), 0) << "rate 0 never moves";
  EXPECT_EQ(chip::EffectiveRate(1, 15, true), 19);
  EXPECT_EQ(chip::EffectiveRate(1, 15, false), 7) << "KSR 0: key scale / 4";
  EXPECT_EQ(chip::EffectiveRate(15, 15, true), 63) << "capped";
  EXPECT_EQ(chip::KeyScaleValue(0x200, 7, false), 15u);
  EXPECT_EQ(chip::KeyScaleValue(0x100, 7, false), 14u);
  EXPECT_EQ(chip::KeyScaleValue(0x100, 7, true), 15u) << "NTS: F-number bit 8";
}

}  // namespace
