// SPDX-License-Identifier: GPL-2.0-or-later
// The measurable behaviours of the YM3812, one row per behaviour of the
// YM3812 facts sheet's table (section 12), measured on the chip's
// output samples. "1-op sine": channel 0's carrier heard alone (ChipRig).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chip_rig.h"
#include "operator_formula.h"
#include "probe.h"

namespace {

using chip_test::AttenuationFor;
using chip_test::ChipRig;
using chip_test::FormulaOutput;
using chip_test::kFs;
using chip_test::MeasureHz;
using Samples = std::vector<std::int16_t>;

int Max(const Samples& x) {
  return *std::max_element(x.begin(), x.end());
}
int Min(const Samples& x) {
  return *std::min_element(x.begin(), x.end());
}

// First index >= from at which pred holds, or x.size().
template <typename T, typename Pred>
std::size_t FindFirst(const std::vector<T>& x, std::size_t from, Pred pred) {
  for (std::size_t i = from; i < x.size(); ++i) {
    if (pred(x[i])) return i;
  }
  return x.size();
}

// The last index holding a nonzero sample, +1 (0 if none).
std::size_t EndOfSound(const Samples& x) {
  for (std::size_t i = x.size(); i > 0; --i) {
    if (x[i - 1] != 0) return i;
  }
  return 0;
}

// ---- 12.1 Pitch and phase ----------------------------------------------------

void PitchOfA4InEachBlock() {
  const struct {
    unsigned block;
    double hz;
  } cases[] = {{4, 439.99}, {0, 27.50}, {5, 879.98}, {7, 3519.92}};
  for (const auto& c : cases) {
    ChipRig rig;
    rig.OneOpSine();
    rig.KeyOn(0, 0x244, c.block);
    const Samples x = rig.Render(static_cast<std::size_t>(1.2 * kFs));
    EXPECT_NEAR(MeasureHz(x, 100, x.size()), c.hz, 0.1) << "block " << c.block;
  }
}

void MultiplierSteps() {
  const struct {
    unsigned mult;
    double ratio;
  } cases[] = {{0, 0.5}, {1, 1},   {2, 2},   {10, 10}, {11, 10},
               {12, 12}, {13, 12}, {14, 15}, {15, 15}};
  const auto hz = [](unsigned mult) {
    ChipRig rig;
    rig.OneOpSine(static_cast<std::uint8_t>(0x20 | mult));
    rig.KeyOn(0, 0x244, 4);
    const Samples x = rig.Render(static_cast<std::size_t>(1.2 * kFs));
    return MeasureHz(x, 100, x.size());
  };
  const double base = hz(1);
  for (const auto& c : cases)
    EXPECT_NEAR(hz(c.mult) / base, c.ratio, 1e-4) << "MULT " << c.mult;
}

void PhaseStartsAtOneIncrement() {
  ChipRig rig;
  rig.OneOpSine();
  rig.KeyOn(0, 0x200, 1);  // one phase step per sample
  const Samples x = rig.Render(9);
  EXPECT_EQ(x[0], 0) << "the key-on sample still has the old level";
  EXPECT_EQ(Samples(x.begin() + 1, x.end()), (Samples{37, 62, 87, 112, 137, 162, 188, 213}));
}

void PhaseRestartsOnlyOnReKey() {
  const auto start = [](ChipRig& rig) {
    rig.OneOpSine();
    rig.KeyOn(0, 0x200, 1);
    return rig.Render(600);
  };
  ChipRig plain;
  start(plain);
  const Samples undisturbed = plain.Render(400);

  ChipRig rekeyed;  // key off for one sample, then on: a new note
  start(rekeyed);
  rekeyed.KeyOff(0, 0x200, 1);
  rekeyed.Render(1);
  rekeyed.KeyOn(0, 0x200, 1);
  const Samples x = rekeyed.Render(9);
  EXPECT_EQ(Samples(x.begin() + 1, x.end()), (Samples{37, 62, 87, 112, 137, 162, 188, 213}));

  ChipRig same_sample;  // key off and on before the same sample: nothing happens
  start(same_sample);
  same_sample.KeyOff(0, 0x200, 1);
  same_sample.KeyOn(0, 0x200, 1);
  EXPECT_EQ(same_sample.Render(400), undisturbed);

  ChipRig rewritten;  // frequency registers rewritten with the key held
  start(rewritten);
  rewritten.KeyOn(0, 0x200, 1);
  EXPECT_EQ(rewritten.Render(400), undisturbed);

  ChipRig retuned;  // half the frequency from here: the phase goes on from 600
  start(retuned);
  retuned.KeyOn(0, 0x100, 1);
  const Samples y = retuned.Render(40);
  for (int j = 0; j < 40; ++j)
    EXPECT_EQ(y[static_cast<std::size_t>(j)], FormulaOutput(0, 600 + j / 2, 0));
}

// ---- 12.2 Operator level, waveforms, modulation -------------------------------

void FullScaleSine() {
  ChipRig rig;
  rig.OneOpSine();
  rig.KeyOn(0, 0x200, 1);
  const Samples x = rig.Render(1100);
  EXPECT_EQ(Max(x), 4084);
  EXPECT_EQ(Min(x), -4085);
}

void TotalLevelSteps() {
  const struct {
    std::uint8_t tl;
    int peak;
  } cases[] = {{1, 3746}, {2, 3434}, {32, 255}, {63, 17}};
  for (const auto& c : cases) {
    ChipRig rig;
    rig.OneOpSine(0x21, c.tl);
    rig.KeyOn(0, 0x200, 1);
    EXPECT_EQ(Max(rig.Render(1100)), c.peak) << "TL " << int{c.tl};
  }
}

void WaveformShapes() {
  for (int ws = 0; ws < 4; ++ws) {
    ChipRig rig;
    rig.OneOpSine(0x21, 0, 0xF0, 0x0F, static_cast<std::uint8_t>(ws));
    rig.KeyOn(0, 0x200, 1);
    const Samples x = rig.Render(1 + 2048);  // sample k is at phase k
    for (int p = 1; p <= 2048; ++p) {
      ASSERT_EQ(x[static_cast<std::size_t>(p)], FormulaOutput(ws, p, 0))
          << "WS " << ws << " phase " << p;
    }
    const Samples period(x.begin() + 1024, x.begin() + 2048);  // phases 0..1023
    switch (ws) {
      case 0: {
        long sum = 0;
        for (auto v : period)
          sum += v;
        EXPECT_EQ(sum, -512) << "ones' complement offset";
        break;
      }
      case 1:
        EXPECT_TRUE(std::all_of(period.begin() + 512, period.end(), [](int v) { return v == 0; }));
        EXPECT_EQ(Min(period), 0);
        break;
      case 2:
        EXPECT_EQ(Min(period), 12);
        EXPECT_TRUE(std::equal(period.begin(), period.begin() + 512, period.begin() + 512))
            << "period halves";
        break;
      case 3:
        for (int p = 0; p < 1024; ++p) {
          const bool rising = p < 256 || (p >= 512 && p < 768);
          const int v = period[static_cast<std::size_t>(p)];
          EXPECT_TRUE(rising ? v > 0 || p % 256 == 0 : v == 0) << "phase " << p << " = " << v;
        }
        break;
    }
  }
}

void WaveformSelectGatesWritesOnly() {
  ChipRig rig;
  rig.OneOpSine(0x21, 0, 0xF0, 0x0F, 0x01);  // half-sine, written with WSE = 1
  rig.Write(0x01, 0x00);
  rig.Write(0xE0 + chip_test::kCar0, 0x00);  // ignored: WSE = 0
  rig.KeyOn(0, 0x200, 1);
  const Samples x = rig.Render(1100);
  EXPECT_EQ(Min(x), 0) << "still half-sine";
  EXPECT_EQ(Max(x), 4084);

  ChipRig never;  // WSE never set: waveform writes never land
  never.OneOpSine();
  never.Write(0x01, 0x00);
  never.Write(0xE0 + chip_test::kCar0, 0x01);
  never.KeyOn(0, 0x200, 1);
  EXPECT_EQ(Min(never.Render(1100)), -4085) << "still sine";
}

void QuietOperatorUntilOff() {
  ChipRig rig;
  rig.OneOpSine(0x21, 0, 0xFF, 0xF4);  // DR 15 to SL 15 (L = 496), RR 4
  rig.KeyOn(0, 0x200, 1);
  const Samples held = rig.Render(4000);
  const Samples tail(held.begin() + 1000, held.end());
  EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](int v) { return v == 0 || v == -1; }));
  EXPECT_EQ(Min(tail), -1) << "not muted at L = 496";
  rig.KeyOff(0, 0x200, 1);
  const Samples released = rig.Render(8000);
  // 496 -> 504 at rate 16: 8 steps of 512 samples; then exactly 0.
  const std::size_t end = EndOfSound(released);
  EXPECT_GT(end, 7u * 512 - 1024);
  EXPECT_LE(end, 8u * 512 + 512);
}

void FrequencyModulation() {
  // The modulator heard alone (carrier silent), and the carrier it modulates.
  const auto modulator = [](ChipRig& rig) {
    rig.Write(0x01, 0x20);
    rig.Write(0x20 + chip_test::kMod0, 0x21);
    rig.Write(0x40 + chip_test::kMod0, 0x00);
    rig.Write(0x60 + chip_test::kMod0, 0xF0);
    rig.Write(0x80 + chip_test::kMod0, 0x0F);
  };
  ChipRig alone;
  modulator(alone);
  alone.Write(0xC0, 0x01);
  alone.Write(0xE0 + chip_test::kCar0, 0x01);
  alone.Write(0x40 + chip_test::kCar0, 0x3F);
  alone.KeyOn(0, 0x200, 1);
  const Samples mod = alone.Render(3000);

  ChipRig fm;
  modulator(fm);
  fm.Write(0xC0, 0x00);
  fm.Write(0x20 + chip_test::kCar0, 0x21);
  fm.Write(0x60 + chip_test::kCar0, 0xF0);
  fm.Write(0x80 + chip_test::kCar0, 0x0F);
  fm.KeyOn(0, 0x200, 1);
  const Samples car = fm.Render(3000);
  for (std::size_t n = 1; n < car.size(); ++n) {
    ASSERT_EQ(car[n], FormulaOutput(0, static_cast<int>(n) + mod[n], 0)) << "sample " << n;
  }
}

void Feedback() {
  const struct {
    unsigned fb;
    int max_offset;
    int min_offset;
  } cases[] = {{0, 0, 0}, {1, 31, -32}, {7, 2042, -2043}};
  for (const auto& c : cases) {
    ChipRig rig;
    rig.Write(0x01, 0x20);
    rig.Write(0xC0, static_cast<std::uint8_t>(c.fb << 1 | 1));
    rig.Write(0x20 + chip_test::kMod0, 0x21);
    rig.Write(0x60 + chip_test::kMod0, 0xF0);
    rig.Write(0x80 + chip_test::kMod0, 0x0F);
    rig.Write(0xE0 + chip_test::kCar0, 0x01);
    rig.Write(0x40 + chip_test::kCar0, 0x3F);
    rig.KeyOn(0, 0x200, 1);
    const Samples x = rig.Render(20000);
    int lo = 0;
    int hi = 0;
    for (std::size_t n = 3; n < x.size(); ++n) {
      const int offset = c.fb == 0 ? 0 : (x[n - 1] + x[n - 2]) >> (9 - c.fb);
      lo = std::min(lo, offset);
      hi = std::max(hi, offset);
      ASSERT_EQ(x[n], FormulaOutput(0, static_cast<int>(n) + offset, 0))
          << "FB " << c.fb << " sample " << n;
    }
    EXPECT_GE(lo, c.min_offset) << "FB " << c.fb;
    EXPECT_LE(hi, c.max_offset) << "FB " << c.fb;
    if (c.fb == 1) {
      EXPECT_EQ(hi - lo, 31 + 32) << "offsets span the range";
    }
  }
}

// ---- 12.3 Envelope --------------------------------------------------------------

void InstantAttack() {
  ChipRig rig;
  rig.OneOpSine();
  rig.KeyOn(0, 0x200, 1);
  const Samples x = rig.Render(2);
  EXPECT_EQ(x[1], FormulaOutput(0, 1, 0));
  EXPECT_EQ(rig.chip.EnvelopeLevel(3), 0);
}

// Samples from key-on until the frozen-phase probe reads attenuation `target`.
std::size_t SamplesUntil(std::uint8_t r60, std::uint8_t r80, std::uint8_t r20, int target,
                         std::size_t limit) {
  ChipRig rig;
  rig.OneOpSine(r20, 0, r60, r80);
  const unsigned p = chip_test::FreezePhase(rig, 0x200, 1, 600);
  const std::vector<int> att = chip_test::Attenuations(rig, p, limit);
  return 600 + FindFirst(att, 0, [target](int a) { return a == target; });
}

void AttackTimes() {
  EXPECT_NEAR(static_cast<double>(SamplesUntil(0x40, 0x0F, 0x21, 0, 30000)), 17650, 512) << "AR 4";
  EXPECT_NEAR(static_cast<double>(SamplesUntil(0x10, 0x0F, 0x21, 0, 200000)), 141450, 4096)
      << "AR 1";
}

void DecayToSustain() {
  ChipRig rig;
  rig.OneOpSine(0x21, 0, 0xF8, 0x5F);  // AR 15, DR 8, SL 5, EGT 1
  const unsigned p = chip_test::FreezePhase(rig, 0x200, 1, 600);
  const std::vector<int> att = chip_test::Attenuations(rig, p, 20000);
  const std::size_t at = FindFirst(att, 0, [](int a) { return a == 80; });
  EXPECT_NEAR(static_cast<double>(600 + at), 2560, 64);
  EXPECT_TRUE(std::all_of(att.begin() + static_cast<std::ptrdiff_t>(at), att.end(), [](int a) {
    return a == 80;
  })) << "holds at 15 dB";
}

void PercussiveSustainKeepsFalling() {
  ChipRig rig;
  rig.OneOpSine(0x01, 0, 0xF8, 0x54);  // as above with EGT 0 and RR 4
  const unsigned p = chip_test::FreezePhase(rig, 0x200, 1, 600);
  const std::vector<int> att = chip_test::Attenuations(rig, p, 10000);
  // From the first step in sustain on, one step per 512 samples (rate 16).
  std::size_t at = FindFirst(att, 0, [](int a) { return a == 81; });
  for (int level = 82; level <= 88; ++level) {
    const std::size_t next = FindFirst(att, at, [level](int a) { return a == level; });
    EXPECT_EQ(next - at, 512u) << "step to " << level;
    at = next;
  }
}

void DeepestSustainIsNotMuted() {
  ChipRig rig;
  rig.OneOpSine(0x21, 0, 0xFF, 0xFF);  // DR 15, SL 15
  chip_test::FreezePhase(rig, 0x200, 1, 600);
  const Samples x = rig.Render(1000);
  EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](int v) { return v == -1; })) << "heard, at -93 dB";
  EXPECT_EQ(rig.chip.EnvelopeLevel(3), 496);
}

void ReleaseTimes() {
  // Key-off from L = 0 until the first muted sample (0 where -1 was). The
  // key-off sample still steps at the sustain rate (the state changes at
  // its end); 126 samples of release follow.
  const auto release = [](std::uint8_t r80, std::size_t limit) {
    ChipRig rig;
    rig.OneOpSine(0x21, 0, 0xF0, r80);
    const unsigned p = chip_test::FreezePhase(rig, 0x200, 1, 600);
    rig.KeyOff(0, 0, 1);
    const Samples x = rig.Render(limit);
    EXPECT_EQ(x[0], FormulaOutput(0, static_cast<int>(p), 0));
    return FindFirst(x, 0, [](int v) { return v == 0; });
  };
  EXPECT_EQ(release(0x0F, 1000), 1 + 126u) << "RR 15";
  EXPECT_NEAR(static_cast<double>(release(0x01, 2200000)) / kFs, 41.5, 0.1) << "RR 1";

  // Rates 60..63 (RR 15 with key scale 0..3) all take 126 samples. The
  // phase moves half or one step a sample here, in its negative half.
  const struct {
    std::uint8_t r20;
    unsigned fnum;
    unsigned block;
    std::size_t run;
  } rates[] = {{0x21, 0x200, 0, 1500},
               {0x31, 0x200, 0, 1500},
               {0x31, 0x100, 1, 1500},
               {0x31, 0x200, 1, 600}};
  for (const auto& r : rates) {
    ChipRig rig;
    rig.OneOpSine(r.r20, 0, 0xF0, 0x0F);
    rig.KeyOn(0, r.fnum, r.block);
    rig.Render(r.run);
    rig.KeyOff(0, r.fnum, r.block);
    const Samples x = rig.Render(300);
    EXPECT_EQ(FindFirst(x, 0, [](int v) { return v == 0; }), 1 + 126u)
        << "F " << r.fnum << " block " << r.block;
  }
}

void RateZeroHolds() {
  ChipRig attack;  // AR 0: never leaves full attenuation
  attack.OneOpSine(0x31, 0, 0x00, 0x0F);
  attack.KeyOn(0, 0x200, 7);
  attack.Render(100000);
  EXPECT_EQ(attack.chip.EnvelopeLevel(3), 511);

  ChipRig decay;  // DR 0: holds at 0 dB
  decay.OneOpSine(0x31, 0, 0xF0, 0xFF);
  const unsigned p = chip_test::FreezePhase(decay, 0x200, 7, 10);
  const std::vector<int> held = chip_test::Attenuations(decay, p, 100000);
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](int a) { return a == 0; }));

  ChipRig release;  // RR 0: holds where the key went off
  release.OneOpSine(0x31, 0, 0xF0, 0x00);
  const unsigned q = chip_test::FreezePhase(release, 0x200, 7, 10);
  release.KeyOff(0, 0, 7);
  const std::vector<int> kept = chip_test::Attenuations(release, q, 100000);
  EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](int a) { return a == 0; }));
}

void KeyScaleLevel() {
  // The key scale level adds to the attenuation as 4 * TL does: the output
  // with KSL equals the output without it at the total level of the
  // expected attenuation, and differs one TL step either side.
  const struct {
    std::uint8_t ksl;
    unsigned fnum;
    unsigned block;
    int att;
  } cases[] = {
      {0xC0, 0x3FF, 7, 224}, {0x40, 0x3FF, 7, 112}, {0x80, 0x3FF, 7, 56}, {0xC0, 0x244, 4, 104}};
  const auto render = [](std::uint8_t r40, unsigned fnum, unsigned block) {
    ChipRig rig;
    rig.OneOpSine(0x21, r40);
    rig.KeyOn(0, fnum, block);
    return rig.Render(20000);
  };
  for (const auto& c : cases) {
    const Samples with_ksl = render(c.ksl, c.fnum, c.block);
    const auto tl = static_cast<std::uint8_t>(c.att / 4);
    EXPECT_EQ(with_ksl, render(tl, c.fnum, c.block)) << "40h = " << int{c.ksl} << ", F " << c.fnum;
    EXPECT_NE(with_ksl, render(static_cast<std::uint8_t>(tl - 1), c.fnum, c.block));
    EXPECT_NE(with_ksl, render(static_cast<std::uint8_t>(tl + 1), c.fnum, c.block));
  }
}

void KeyScaleRateAndNoteSelect() {
  // DR 1 with KSR 1 at block 7, EGT 0 so that decay runs on to silence.
  const struct {
    unsigned fnum;
    std::uint8_t nts;
    double ms;  // rate 19 and 18
  } cases[] = {{0x200, 0x00, 2961}, {0x100, 0x00, 3455}, {0x100, 0x40, 2961}};
  for (const auto& c : cases) {
    ChipRig rig;
    rig.Write(0x08, c.nts);
    rig.OneOpSine(0x11, 0, 0xF1, 0xF1);
    rig.KeyOn(0, c.fnum, 7);
    const Samples x = rig.Render(200000);
    EXPECT_NEAR(static_cast<double>(EndOfSound(x)) * 1000 / kFs, c.ms, c.ms * 0.01)
        << "F " << c.fnum << " NTS " << int{c.nts};
  }
}

// ---- 12.4 LFOs --------------------------------------------------------------------

// The F-number heard in each 1024-sample vibrato step from reset.
std::vector<int> VibratoSteps(unsigned fnum, std::uint8_t bd) {
  ChipRig rig;
  rig.Write(0xBD, bd);
  rig.OneOpSine(0x61);
  rig.KeyOn(0, fnum, 7);
  const Samples x = rig.Render(8 * 1024);
  std::vector<int> heard;
  for (std::size_t step = 0; step < 8; ++step) {
    const double hz = MeasureHz(x, step * 1024 + 2, (step + 1) * 1024);
    heard.push_back(static_cast<int>(std::lround(hz * (1 << 13) / kFs)));
  }
  return heard;
}

void Vibrato() {
  EXPECT_EQ(VibratoSteps(0x200, 0xC0),
            (std::vector<int>{0x200, 0x202, 0x204, 0x202, 0x200, 0x1FE, 0x1FC, 0x1FE}));
  EXPECT_EQ(VibratoSteps(0x200, 0x80),
            (std::vector<int>{0x200, 0x201, 0x202, 0x201, 0x200, 0x1FF, 0x1FE, 0x1FF}));
  EXPECT_EQ(VibratoSteps(0x07F, 0xC0), std::vector<int>(8, 0x07F)) << "F < 80h, deep";
  EXPECT_EQ(VibratoSteps(0x0FF, 0x80), std::vector<int>(8, 0x0FF)) << "F < 100h, shallow";
}

void Tremolo() {
  const struct {
    std::uint8_t bd;
    int depth;
  } cases[] = {{0x80, 26}, {0x00, 6}};
  for (const auto& c : cases) {
    ChipRig rig;
    rig.Write(0xBD, c.bd);
    rig.OneOpSine(0xA1);
    const unsigned p = chip_test::FreezePhase(rig, 0x200, 1, 640);
    const std::vector<int> am = chip_test::Attenuations(rig, p, 2 * 13440);  // from sample 640
    EXPECT_EQ(*std::max_element(am.begin(), am.end()), c.depth);
    EXPECT_EQ(*std::min_element(am.begin(), am.end()), 0);
    // The chip's counters count the die's passes, one short of the sample
    // number, and a new tremolo level is used a pass after its step: so it
    // changes at samples 64n + 2 (recording C).
    for (std::size_t i = 1; i < am.size(); ++i) {
      ASSERT_TRUE(am[i] == am[i - 1] || (640 + i) % 64 == 2) << "changes only every 64 samples";
    }
    for (std::size_t i = 0; i < 13440; ++i)
      ASSERT_EQ(am[i], am[i + 13440]) << "period 13440";
    if (c.depth == 26) {
      EXPECT_EQ(std::count(am.begin(), am.begin() + 13440, 0), 448);
      EXPECT_EQ(std::count(am.begin(), am.begin() + 13440, 26), 192);
    }
  }
}

// ---- 12.5 Timers, status, CSM ------------------------------------------------------

std::size_t SamplesUntilStatus(ChipRig& rig, std::uint8_t bit, std::size_t limit) {
  for (std::size_t n = 1; n <= limit; ++n) {
    rig.Sample();
    if ((rig.chip.ReadStatus() & bit) != 0) return n;
  }
  return 0;
}

void TimerPeriods() {
  const struct {
    std::uint8_t preset_reg;
    std::uint8_t start;
    std::uint8_t flag;
    std::size_t tick;
  } timers[] = {{0x02, 0x01, 0x40, 4}, {0x03, 0x02, 0x20, 16}};
  for (const auto& t : timers) {
    for (unsigned preset : {0x00u, 0x80u, 0xFFu}) {
      const std::size_t period = (256 - preset) * t.tick;
      for (std::size_t lead = 0; lead < t.tick; ++lead) {
        ChipRig rig;
        rig.Render(lead);  // start at each phase of the free-running prescaler
        rig.Write(t.preset_reg, static_cast<std::uint8_t>(preset));
        rig.Write(0x04, t.start);
        const std::size_t first = SamplesUntilStatus(rig, t.flag, period + 1);
        EXPECT_GT(first, period - t.tick) << "preset " << preset << " lead " << lead;
        EXPECT_LE(first, period) << "preset " << preset << " lead " << lead;
        rig.Write(0x04, 0x80);
        EXPECT_EQ(SamplesUntilStatus(rig, t.flag, period + 1), period) << "preset " << preset;
      }
    }
  }
}

void DetectionSequence() {
  ChipRig rig;
  rig.Write(0x04, 0x60);
  rig.Write(0x04, 0x80);
  EXPECT_EQ(rig.chip.ReadStatus(), 0x06);
  rig.Write(0x02, 0xFF);
  rig.Write(0x04, 0x21);
  rig.Render(5);  // 100 us
  EXPECT_EQ(rig.chip.ReadStatus(), 0xC6);
  rig.Write(0x04, 0x60);
  rig.Write(0x04, 0x80);
  EXPECT_EQ(rig.chip.ReadStatus(), 0x06);
}

void MaskAndIrqReset() {
  ChipRig rig;
  rig.Write(0x02, 0xF0);  // 16 ticks: 64 samples
  rig.Write(0x04, 0x41);  // start T1, masked
  for (int i = 0; i < 300; ++i) {
    rig.Sample();
    ASSERT_EQ(rig.chip.ReadStatus(), 0x06) << "masked: no flag, no IRQ";
  }
  rig.Write(0x04, 0x01);  // unmask
  const std::size_t first = SamplesUntilStatus(rig, 0x40, 100);
  ASSERT_GT(first, 0u);
  EXPECT_EQ(rig.chip.ReadStatus(), 0xC6);
  rig.Render(10);
  rig.Write(0x04, 0x80);
  EXPECT_EQ(rig.chip.ReadStatus(), 0x06);
  EXPECT_EQ(rig.chip.Register(0x04), 0x01) << "the IRQ reset write is not stored";
  EXPECT_EQ(SamplesUntilStatus(rig, 0x40, 100), 64u - 10) << "counting went on";
}

void CsmKeysEveryOperator() {
  ChipRig rig;
  rig.OneOpSine(0x21, 0, 0xF0, 0x0F);  // RR 15: 4 units a sample
  rig.Frequency(0, 0x200, 1, false);   // key off
  rig.Write(0x08, 0x80);               // CSM
  rig.Write(0x02, 0x80);               // 128 ticks: 512 samples
  rig.Write(0x04, 0x01);
  const Samples x = rig.Render(4 * 512 + 200);
  // The start and each overflow key every operator on for one sample: the
  // phase restarts at full level, and the key is off again from the next
  // sample.
  std::vector<std::size_t> onsets;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    if (x[i] == FormulaOutput(0, 1, 0) && x[i + 1] == FormulaOutput(0, 2, 0)) onsets.push_back(i);
  }
  ASSERT_EQ(onsets.size(), 5u) << testing::PrintToString(onsets);
  EXPECT_EQ(onsets[0], 1u) << "starting the timer is a reload too";
  // The prescaler runs free, so the first period is up to a tick short:
  // counting the die's passes, it ticks first at the end of sample 0.
  EXPECT_EQ(onsets[1] - onsets[0], 512u - 3);
  for (std::size_t k = 2; k < onsets.size(); ++k)
    EXPECT_EQ(onsets[k] - onsets[k - 1], 512u);
  for (std::size_t at : onsets) {
    // The sample after the pulse leaves the attack (at 0 dB) and releases.
    for (int j = 0; j < 100; ++j) {
      const int att = j < 2 ? 0 : 4 * (j - 1);
      ASSERT_EQ(x[at + static_cast<std::size_t>(j)], FormulaOutput(0, 1 + j, att))
          << at << " + " << j;
    }
  }

  ChipRig off;  // without CSM the same timer sounds nothing
  off.OneOpSine(0x21, 0, 0xF0, 0x0F);
  off.Frequency(0, 0x200, 1, false);
  off.Write(0x02, 0x80);
  off.Write(0x04, 0x01);
  EXPECT_EQ(EndOfSound(off.Render(2048)), 0u);
}

// ---- 12.6 Rhythm and output ----------------------------------------------------------

// A full-level sine operator at register offset `op`.
void FullSine(ChipRig& rig, std::uint8_t op) {
  rig.Write(static_cast<std::uint8_t>(0x20 + op), 0x21);
  rig.Write(static_cast<std::uint8_t>(0x40 + op), 0x00);
  rig.Write(static_cast<std::uint8_t>(0x60 + op), 0xF0);
  rig.Write(static_cast<std::uint8_t>(0x80 + op), 0x0F);
  rig.Write(static_cast<std::uint8_t>(0xE0 + op), 0x00);
}

ChipRig RhythmRig() {
  ChipRig rig;
  rig.Write(0x01, 0x20);
  for (std::uint8_t op : {0x10, 0x11, 0x12, 0x13, 0x14, 0x15})
    FullSine(rig, op);
  rig.Write(0xC6, 0x01);  // bass drum additive
  rig.Write(0xC8, 0x0E);  // FB 7 on channel 8: the tom-tom ignores it
  rig.Frequency(6, 0x200, 1, false);
  rig.Frequency(7, 0x2D0, 3, false);
  rig.Frequency(8, 0x200, 1, false);
  rig.Write(0xBD, 0x20);
  return rig;
}

void BassDrumAndTom() {
  for (std::uint8_t drum : {0x10, 0x04}) {
    ChipRig rig = RhythmRig();
    rig.Write(0xBD, static_cast<std::uint8_t>(0x20 | drum));
    const Samples x = rig.Render(3000);
    // The bass drum's carrier (slot 15) is heard in the next sample's word;
    // the tom-tom (slot 14) in its own.
    const std::size_t late = drum == 0x10 ? 1 : 0;
    EXPECT_EQ(x[late], 0);
    for (std::size_t n = 1 + late; n < x.size(); ++n) {
      ASSERT_EQ(x[n], 2 * FormulaOutput(0, static_cast<int>(n - late), 0))
          << "drum " << int{drum} << " sample " << n;
    }
    EXPECT_EQ(Max(x), 8168);
    EXPECT_EQ(Min(x), -8170);
  }
}

// The noise bit at slot `slot` of sample k: the 23-bit LFSR x^23 + x^9 + 1,
// zero after reset (a zero register shifts in a one), stepped once per slot.
std::vector<int> NoiseBits(int slot, std::size_t samples) {
  std::vector<int> bits;
  std::uint32_t r = 0;
  std::uint64_t steps = 0;
  for (std::size_t k = 0; k < samples; ++k) {
    for (; steps < 18 * k + static_cast<std::uint64_t>(slot); ++steps) {
      const std::uint32_t in = r == 0 ? 1 : ((r >> 22) ^ (r >> 8)) & 1;
      r = ((r << 1) | in) & 0x7FFFFF;
    }
    bits.push_back(static_cast<int>((r >> 22) & 1));
  }
  return bits;
}

// The phase output at sample k of an operator with increment inc that ran
// from reset, or was keyed on before sample 0 (its phase restarts then and
// holds one increment after that sample, as from reset).
int PhaseAt(std::uint32_t inc, std::size_t k) {
  return static_cast<int>(((k * inc) & 0x7FFFF) >> 9);
}

int RhythmBit(int h, int t) {
  const auto bit = [](int v, int b) { return (v >> b) & 1; };
  return (bit(h, 2) ^ bit(h, 7)) | (bit(h, 3) ^ bit(t, 5)) | (bit(t, 3) ^ bit(t, 5));
}

void NoisyInstrumentPhases() {
  // Hi-hat phase h from channel 7 (F 2D0h, block 3), cymbal phase t from
  // channel 8 (F 200h, block 1); the keyed drum restarts its own phase.
  const std::uint32_t inc_h = 0x2D0 * 4;
  const std::uint32_t inc_t = 0x200;
  enum Drum { kSnare = 0x08, kHiHat = 0x01, kCymbal = 0x02 };
  for (Drum drum : {kSnare, kHiHat, kCymbal}) {
    ChipRig rig = RhythmRig();
    rig.Write(0xBD, static_cast<std::uint8_t>(0x20 | drum));
    const std::size_t n = 20000;
    const Samples x = rig.Render(n + 1);
    const std::vector<int> noise = NoiseBits(drum == kHiHat ? 13 : 16, n);
    // The snare and the cymbal (slots 16 and 17) are heard in the next
    // sample's word.
    const std::size_t late = drum == kHiHat ? 0 : 1;
    std::set<int> used;
    for (std::size_t k = 1; k < n; ++k) {
      const int h = PhaseAt(inc_h, k);
      int phase = 0;
      if (drum == kSnare) {
        const int h8 = (h >> 8) & 1;
        phase = h8 << 9 | (h8 ^ noise[k]) << 8;
      } else if (drum == kHiHat) {
        // The hi-hat (slot 13) sees the cymbal's phase of the sample before.
        const int r = RhythmBit(h, PhaseAt(inc_t, k - 1));
        phase = r << 9 | ((r ^ noise[k]) != 0 ? 0xD0 : 0x34);
      } else {
        phase = RhythmBit(h, PhaseAt(inc_t, k)) << 9 | 0x100;
      }
      used.insert(phase);
      ASSERT_EQ(x[k + late], 2 * FormulaOutput(0, phase, 0))
          << "drum " << int{drum} << " sample " << k;
    }
    const std::set<int> expected = drum == kSnare   ? std::set<int>{0x000, 0x100, 0x200, 0x300}
                                   : drum == kHiHat ? std::set<int>{0x034, 0x0D0, 0x234, 0x2D0}
                                                    : std::set<int>{0x100, 0x300};
    EXPECT_EQ(used, expected) << "drum " << int{drum};
  }
}

void NineChannelsClamp() {
  for (auto output : {chip::Ym3812::Output::kLinear, chip::Ym3812::Output::kDac}) {
    ChipRig rig(output);
    rig.Write(0x01, 0x20);
    for (std::uint8_t c = 0; c < 9; ++c) {
      const auto mod = static_cast<std::uint8_t>(8 * (c / 3) + c % 3);
      FullSine(rig, mod);
      FullSine(rig, static_cast<std::uint8_t>(mod + 3));
      rig.Write(static_cast<std::uint8_t>(0xC0 + c), 0x01);
    }
    for (int c = 0; c < 9; ++c)
      rig.KeyOn(c, 0x200, 1);
    const Samples x = rig.Render(1100);
    const bool dac = output == chip::Ym3812::Output::kDac;
    EXPECT_EQ(Max(x), dac ? 32704 : 32767);
    EXPECT_EQ(Min(x), -32768);
  }
}

// The DAC's code for a clamped sum: 10-bit mantissa v >> s for the
// smallest s in 0..6 that fits, times 2^s.
int DacCode(int v) {
  int s = 0;
  while (s < 6 && ((v >> s) < -512 || (v >> s) > 511))
    ++s;
  return (v >> s) * (1 << s);
}

void DacCoding() {
  const struct {
    int v;
    int coded;
  } cases[] = {{511, 511}, {512, 512}, {1000, 1000}, {4084, 4080}, {-4085, -4088}, {32767, 32704}};
  for (const auto& c : cases)
    EXPECT_EQ(DacCode(c.v), c.coded) << c.v;

  ChipRig linear(chip::Ym3812::Output::kLinear);
  ChipRig dac(chip::Ym3812::Output::kDac);
  for (ChipRig* rig : {&linear, &dac}) {
    rig->OneOpSine(0x21, 0, 0xF4, 0x54);  // decaying: every level from full scale down
    rig->KeyOn(0, 0x155, 4);
  }
  const Samples exact = linear.Render(60000);
  const Samples coded = dac.Render(60000);
  EXPECT_EQ(Max(coded), 4080);
  EXPECT_EQ(Min(coded), -4088);
  for (std::size_t i = 0; i < exact.size(); ++i)
    ASSERT_EQ(coded[i], DacCode(exact[i])) << "sample " << i;
}

// ---- The table ---------------------------------------------------------------------

struct Behaviour {
  const char* row;
  const char* name;
  std::function<void()> check;
};

const Behaviour kBehaviours[] = {
    {"1", "PitchOfA4InEachBlock", PitchOfA4InEachBlock},
    {"2", "MultiplierSteps", MultiplierSteps},
    {"3", "PhaseStartsAtOneIncrement", PhaseStartsAtOneIncrement},
    {"4", "PhaseRestartsOnlyOnReKey", PhaseRestartsOnlyOnReKey},
    {"5", "FullScaleSine", FullScaleSine},
    {"6", "TotalLevelSteps", TotalLevelSteps},
    {"7", "WaveformShapes", WaveformShapes},
    {"8", "WaveformSelectGatesWritesOnly", WaveformSelectGatesWritesOnly},
    {"9", "QuietOperatorUntilOff", QuietOperatorUntilOff},
    {"10", "FrequencyModulation", FrequencyModulation},
    {"11", "Feedback", Feedback},
    {"12", "InstantAttack", InstantAttack},
    {"13", "AttackTimes", AttackTimes},
    {"14", "DecayToSustain", DecayToSustain},
    {"15", "PercussiveSustainKeepsFalling", PercussiveSustainKeepsFalling},
    {"16", "DeepestSustainIsNotMuted", DeepestSustainIsNotMuted},
    {"17", "ReleaseTimes", ReleaseTimes},
    {"18", "RateZeroHolds", RateZeroHolds},
    {"19", "KeyScaleLevel", KeyScaleLevel},
    {"20", "KeyScaleRateAndNoteSelect", KeyScaleRateAndNoteSelect},
    {"21", "Vibrato", Vibrato},
    {"22", "Tremolo", Tremolo},
    {"23", "TimerPeriods", TimerPeriods},
    {"24", "DetectionSequence", DetectionSequence},
    {"25", "MaskAndIrqReset", MaskAndIrqReset},
    {"26", "CsmKeysEveryOperator", CsmKeysEveryOperator},
    {"27", "BassDrumAndTom", BassDrumAndTom},
    {"28", "NoisyInstrumentPhases", NoisyInstrumentPhases},
    {"29", "NineChannelsClamp", NineChannelsClamp},
    {"30", "DacCoding", DacCoding},
};

class ChipBehaviour : public testing::TestWithParam<Behaviour> {};

TEST_P(ChipBehaviour, MatchesTheFactsSheet) {
  GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Row, ChipBehaviour, testing::ValuesIn(kBehaviours),
                         [](const testing::TestParamInfo<Behaviour>& row) {
                           return std::string("Row") + row.param.row + "_" + row.param.name;
                         });

}  // namespace
