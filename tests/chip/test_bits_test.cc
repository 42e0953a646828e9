// SPDX-License-Identifier: GPL-2.0-or-later
// The test bits of 01h (all but WSE), each on and then off again, on
// channel 0 as a one-operator sine. Test bit 2 restarts the phases at every
// step, so that with it the output is the carrier's level at a fixed
// phase: the other bits then show as levels and phases sample by sample.
// (The die's recordings n4_test_* pin the same bits in full.)
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "chip_rig.h"

namespace {

using chip_test::ChipRig;
using Samples = std::vector<std::int16_t>;

constexpr std::uint8_t kWse = 0x20;
constexpr std::uint8_t kFullLevel = 0x01;
constexpr std::uint8_t kTimers = 0x02;
constexpr std::uint8_t kPhasesRestart = 0x04;
constexpr std::uint8_t kLfoFast = 0x08;
constexpr std::uint8_t kLfoReset = 0x80;

// Channel 0's carrier keyed as a sine (20h = r20: AM, VIB, MULT), at TL tl,
// held at its attack level 0; deep tremolo and vibrato. From 2,500 samples
// on: a tremolo level above 0, and no vibrato step for 500 samples.
ChipRig Sine(std::uint8_t r20, std::uint8_t tl, unsigned fnum = 0x1B3, unsigned block = 4) {
  ChipRig rig;
  rig.OneOpSine(r20, tl);
  rig.Write(0xBD, 0xC0);
  rig.KeyOn(0, fnum, block);
  rig.Render(2500);
  return rig;
}

// The samples after the first, which still sounds the phase it had.
Samples Restarted(const Samples& x) {
  return Samples(x.begin() + 1, x.end());
}

bool Constant(const Samples& x) {
  return std::all_of(x.begin(), x.end(), [&](std::int16_t v) { return v == x.front(); });
}

std::size_t Distinct(const Samples& x) {
  return std::set<std::int16_t>(x.begin(), x.end()).size();
}

// Renders n samples with 01h = 20h | bits, from the next sample on.
Samples With(ChipRig& rig, std::uint8_t bits, std::size_t n) {
  rig.Write(0x01, static_cast<std::uint8_t>(kWse | bits));
  return rig.Render(n);
}

TEST(TestBits, FullLevelLeavesOutEveryAttenuation) {
  ChipRig quiet = Sine(0xE1, 0x20);  // TL 32, tremolo and vibrato
  ChipRig plain = quiet;
  // Without any attenuation: the carrier at TL 0 without tremolo, and the
  // silent modulator (in attack at full attenuation, so not off) at its
  // attack's end, re-keyed so.
  ChipRig loud = Sine(0x61, 0x00);
  loud.Write(0x20, 0x21);  // sustained
  loud.Write(0x40, 0x00);
  loud.Write(0x60, 0xF0);
  loud.KeyOff(0, 0x1B3, 4);
  loud.Render(1);
  loud.KeyOn(0, 0x1B3, 4);
  loud.Render(2);
  // Phases restarting at every step make the two comparable sample for
  // sample: only the levels differ.
  const Samples full = Restarted(With(quiet, kFullLevel | kPhasesRestart, 64));
  EXPECT_EQ(full, Restarted(With(loud, kPhasesRestart, 64)));
  EXPECT_NE(full, Restarted(With(plain, kPhasesRestart, 64)));
  // Off again: the levels as before.
  EXPECT_EQ(With(quiet, kPhasesRestart, 64), With(plain, kPhasesRestart, 64));
}

TEST(TestBits, FullLevelDoesNotWakeAnOffSlot) {
  ChipRig rig;
  rig.OneOpSine(0x21, 0x00);
  rig.Render(100);  // never keyed: its envelope is off
  EXPECT_TRUE(Constant(With(rig, kFullLevel, 200)));
  EXPECT_EQ(rig.Render(1).front(), 0);
}

TEST(TestBits, PhasesRestartAtEveryStep) {
  ChipRig rig = Sine(0x21, 0x00);
  const Samples held = With(rig, kPhasesRestart, 200);
  EXPECT_TRUE(Constant(Restarted(held)));
  EXPECT_NE(held.back(), 0) << "a phase of one increment";
  EXPECT_GT(Distinct(With(rig, 0, 200)), 50u) << "off again, the phase runs";
}

// With the phases restarting, a tremolo level that steps every sample
// changes the output every 4 samples (a deep tremolo level is 4 of the LFO's
// steps), where it stays for 64 samples otherwise; vibrato stepping every
// sample repeats the output every 8 samples.
TEST(TestBits, LfoFastStepsTremoloAndVibratoEverySample) {
  ChipRig tremolo = Sine(0xA1, 0x00);  // AM
  EXPECT_LE(Distinct(Restarted(With(tremolo, kPhasesRestart, 64))), 2u);
  EXPECT_GE(Distinct(With(tremolo, kPhasesRestart | kLfoFast, 64)), 12u);
  EXPECT_LE(Distinct(Restarted(With(tremolo, kPhasesRestart, 60))), 2u) << "off again";

  // VIB, MULT 15, at an F-number vibrato moves by 7, block 7.
  ChipRig vibrato = Sine(0x6F, 0x00, 0x3FF, 7);
  EXPECT_TRUE(Constant(Restarted(With(vibrato, kPhasesRestart, 64))));
  const Samples cycle = With(vibrato, kPhasesRestart | kLfoFast, 64);
  EXPECT_GE(Distinct(cycle), 5u);
  for (std::size_t i = 4; i + 8 < cycle.size(); ++i)
    EXPECT_EQ(cycle[i], cycle[i + 8]) << i;
  const Samples off = With(vibrato, kPhasesRestart, 64);
  EXPECT_TRUE(Constant(Samples(off.begin() + 2, off.end()))) << "off again";
}

TEST(TestBits, LfoResetHoldsTremoloAndVibratoAtZero) {
  ChipRig both = Sine(0xE1, 0x00);  // AM and VIB, at a tremolo level above 0
  ChipRig neither = Sine(0x21, 0x00);
  ChipRig plain = both;
  // (The first samples still hold a phase advanced with vibrato.)
  const Samples reset = With(both, kPhasesRestart | kLfoReset, 100);
  const Samples none = With(neither, kPhasesRestart, 100);
  EXPECT_TRUE(std::equal(reset.begin() + 2, reset.end(), none.begin() + 2));
  EXPECT_NE(reset, With(plain, kPhasesRestart, 100));
}

// Timer 1 from preset p overflows after 256 - p counts: with the test bit
// at every step, 18 counts a sample, otherwise one every 4 samples.
TEST(TestBits, TimersCountAtEveryStep) {
  const struct {
    std::uint8_t preset;
    bool bit;
    int samples;  // until the flag is set
  } cases[] = {
      {0xEE, true, 1}, {0xED, true, 2}, {0xDC, true, 2}, {0xDB, true, 3}, {0xFE, false, 8}};
  for (const auto& c : cases) {
    ChipRig rig;
    rig.Write(0x02, c.preset);
    rig.Write(0x04, 0x01);
    rig.Write(0x04, 0x80);  // flags cleared
    rig.Write(0x01, static_cast<std::uint8_t>(kWse | (c.bit ? kTimers : 0)));
    int samples = 0;
    while ((rig.chip.ReadStatus() & 0x40) == 0 && samples < 100) {
      rig.Render(1);
      ++samples;
    }
    EXPECT_LE(samples, c.samples) << "preset " << int{c.preset};
    EXPECT_GE(samples, c.samples - (c.bit ? 0 : 4)) << "preset " << int{c.preset};
  }
}

// In CSM mode an overflow keys every slot only at the pass's last step: with
// 18 counts to an overflow that is every sample, with 17 it never is until
// the overflows come round to it again.
TEST(TestBits, TimersKeyForCsmOnlyAtThePassesLastStep) {
  for (const std::uint8_t preset : {std::uint8_t{0xEE}, std::uint8_t{0xEF}}) {
    ChipRig rig;
    rig.OneOpSine(0x21, 0x00, 0xF0, 0x00);  // released at once, RR 0: keyed, it holds
    rig.Frequency(0, 0x1B3, 4, false);
    rig.Write(0x02, preset);
    rig.Write(0x04, 0x01);  // started before CSM mode, so the start keys nothing
    rig.Write(0x08, 0x80);
    const Samples out = With(rig, kTimers, 12);
    const bool keyed = std::any_of(out.begin(), out.end(), [](std::int16_t v) { return v > 1; });
    EXPECT_EQ(keyed, preset == 0xEE) << "preset " << int{preset};
  }
}

TEST(TestBits, TheOthersChangeNothing) {
  for (const std::uint8_t bits : {std::uint8_t{0x10}, std::uint8_t{0x40}}) {
    ChipRig rig = Sine(0xE1, 0x08);
    rig.Write(0x02, 0x80);
    rig.Write(0x08, 0x80);
    rig.Write(0x04, 0x01);
    ChipRig plain = rig;
    EXPECT_EQ(With(rig, bits, 3000), plain.Render(3000)) << "bits " << int{bits};
    EXPECT_EQ(rig.chip.ReadStatus(), plain.chip.ReadStatus());
  }
}

}  // namespace
