// SPDX-License-Identifier: GPL-2.0-or-later
// When a write with its time on the bus reaches each part of the chip: the
// die's slot order (facts sheet, section 13), as the output shows it. Each
// case writes at every master clock of a sample and finds the first sample
// in which the chip differs from a copy that did not get the write.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "chip_rig.h"

namespace {

using chip_test::ChipRig;

constexpr int kClocks = 72;
constexpr int kSlots = 18;

// Register offset and channel of slot i (the die's processing order).
constexpr std::uint8_t kOffset[kSlots] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                          0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
int ChannelOf(int slot) {
  return 3 * (slot / 6) + slot % 3;
}
int ModulatorOf(int channel) {
  return 6 * (channel / 3) + channel % 3;
}
int CarrierOf(int channel) {
  return ModulatorOf(channel) + 3;
}
// Slots 15-17 are heard in the next sample's word.
int Late(int slot) {
  return slot >= 15 ? 1 : 0;
}

// The facts sheet's table for a data pulse at clock p of bus sample s, as
// the first of the chip's samples (counted from s; the chip's sample s + 1
// is pass s) in which the reader uses the new value.
//
// The pass (counted from the write's bus sample s) in which a register lands
// at the step of slot i: the first step at least `delay` clocks after the
// pulse (11 after an index write, 7 for a data write sent alone).
int LandingPass(int slot, int p, int delay) {
  int pass = -1;
  while (kClocks * pass + 16 + 4 * slot < p + delay)
    ++pass;
  return pass;
}
// An operator register of slot i lands in pass s when p <= 5 + 4i (slot 17:
// always, and already in pass s - 1 when p <= 1), else in pass s + 1, and
// its slot uses it from the pass after.
int OperatorUse(int slot, int p, int delay = 11) {
  return LandingPass(slot, p, delay) + 2;
}
// A channel register of channel c lands in pass s when p <= 5 + 4c, else in
// pass s + 1; the carrier uses it there, and so do the modulators but those
// of channels 0-2, which use it a pass later. The feedback is used a pass
// later on channels 0-5.
int ChannelUse(int channel, bool modulator, int p, int delay = 11) {
  return LandingPass(channel, p, delay) + 1 + (modulator && channel < 3 ? 1 : 0);
}
int FeedbackUse(int channel, int p) {
  const int landing = p <= 5 + 4 * channel ? 0 : 1;
  return landing + 1 + (channel < 6 ? 1 : 0);
}
// A global register is used by every reader at least 7 clocks after the
// pulse: slot i steps at bus clock 72m + 16 + 4i in pass m, and the output
// sum adds its output 8 clocks later.
int GlobalUseAt(int read_clock, int p) {
  int pass = -1;
  while (kClocks * pass + read_clock < p + 7)
    ++pass;
  return pass + 1;
}
int GlobalUse(int slot, int p) {
  return GlobalUseAt(16 + 4 * slot, p);
}

// The first of the next samples in which the chip differs from a copy of
// it that does not get write(chip); -1 if none does.
int FirstEffect(const ChipRig& warm, const std::function<void(chip::Ym3812&)>& write) {
  ChipRig with = warm;
  ChipRig without = warm;
  write(with.chip);
  const auto a = with.Render(8);
  const auto b = without.Render(8);
  for (int i = 0; i < 8; ++i) {
    if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)]) return i;
  }
  return -1;
}

// A full-level sine on operator offset op.
void Sine(ChipRig& rig, std::uint8_t op) {
  rig.Write(static_cast<std::uint8_t>(0x20 + op), 0x21);
  rig.Write(static_cast<std::uint8_t>(0x40 + op), 0x00);
  rig.Write(static_cast<std::uint8_t>(0x60 + op), 0xF0);
  rig.Write(static_cast<std::uint8_t>(0x80 + op), 0x0F);
  rig.Write(static_cast<std::uint8_t>(0xE0 + op), 0x00);
}

// Channel c additive, both operators full-level sines; keyed on at
// fnum/block unless fnum is 0 (then only set up).
ChipRig Channel(int c, unsigned fnum) {
  ChipRig rig;
  rig.Write(0x01, 0x20);
  rig.Write(static_cast<std::uint8_t>(0xC0 + c), 0x01);
  Sine(rig, kOffset[ModulatorOf(c)]);
  Sine(rig, kOffset[CarrierOf(c)]);
  if (fnum != 0) rig.KeyOn(c, fnum, 4);
  return rig;
}

TEST(WriteTiming, AnOperatorRegisterReachesItsSlotInItsPass) {
  for (int slot = 0; slot < kSlots; ++slot) {
    ChipRig rig = Channel(ChannelOf(slot), 0x155);
    rig.Render(300);
    const auto tl = static_cast<std::uint8_t>(0x40 + kOffset[slot]);
    for (int p = 0; p < kClocks; ++p) {
      EXPECT_EQ(FirstEffect(rig, [&](chip::Ym3812& c) { c.WriteAt(tl, 0x0A, p); }),
                OperatorUse(slot, p) + Late(slot))
          << "slot " << slot << " clock " << p;
    }
  }
}

// Silences slot: at attack rate 0 it never leaves full attenuation, where
// the half-sine gives exactly 0.
void Silence(ChipRig& rig, int slot) {
  rig.Write(static_cast<std::uint8_t>(0x40 + kOffset[slot]), 0x3F);
  rig.Write(static_cast<std::uint8_t>(0x60 + kOffset[slot]), 0x00);
  rig.Write(static_cast<std::uint8_t>(0xE0 + kOffset[slot]), 0x01);
}

// Key-on of a channel whose F-number is 0: its phases stay at 0, where the
// key-on sample (heard at the old level) gives 0, so the first sample that
// differs is the first heard. Only one operator is audible at a time.
TEST(WriteTiming, AKeyOnReachesTheModulatorsOfChannels0To2APassAfterTheirCarriers) {
  for (int c = 0; c < 9; ++c) {
    for (bool modulator : {false, true}) {
      ChipRig rig = Channel(c, 0);
      Silence(rig, modulator ? CarrierOf(c) : ModulatorOf(c));
      rig.Render(100);
      const int heard = modulator ? ModulatorOf(c) : CarrierOf(c);
      for (int p = 0; p < kClocks; ++p) {
        EXPECT_EQ(FirstEffect(rig,
                              [&](chip::Ym3812& chip) {
                                chip.WriteAt(static_cast<std::uint8_t>(0xB0 + c), 0x30, p);
                              }),
                  ChannelUse(c, modulator, p) + 1 + Late(heard))
            << "channel " << c << (modulator ? " modulator" : " carrier") << " clock " << p;
      }
    }
  }
}

// The facts sheet's example: channel 4 keyed at T = s + p / 72 is heard from
// sample s + 2 when p <= 21, from s + 3 when p >= 22.
TEST(WriteTiming, Channel4IsHeardFromTheSampleTheFactsSheetGives) {
  ChipRig rig = Channel(4, 0);
  rig.Render(50);
  for (int p = 0; p < kClocks; ++p) {
    EXPECT_EQ(FirstEffect(rig, [&](chip::Ym3812& c) { c.WriteAt(0xB4, 0x30, p); }), p <= 21 ? 2 : 3)
        << "clock " << p;
  }
}

TEST(WriteTiming, FeedbackIsReadThreeStepsBeforeTheModulator) {
  for (int c : {0, 2, 3, 5, 6, 8}) {
    ChipRig rig = Channel(c, 0x155);
    rig.Render(300);
    for (int p = 0; p < kClocks; ++p) {
      EXPECT_EQ(FirstEffect(rig,
                            [&](chip::Ym3812& chip) {
                              chip.WriteAt(static_cast<std::uint8_t>(0xC0 + c), 0x0F, p);  // FB 7
                            }),
                FeedbackUse(c, p))
          << "channel " << c << " clock " << p;
    }
  }
}

// BDh's tremolo depth on one slot with tremolo on, at a tremolo level
// where the two depths differ.
TEST(WriteTiming, AGlobalRegisterReachesEveryStepSevenClocksAfterThePulse) {
  for (int slot : {0, 5, 9, 12, 13, 14, 15, 16, 17}) {
    ChipRig rig = Channel(ChannelOf(slot), 0);
    rig.Write(static_cast<std::uint8_t>(0x20 + kOffset[slot]), 0xA1);  // AM
    rig.KeyOn(ChannelOf(slot), 0x155, 4);
    rig.Render(1500);
    for (int p = 0; p < kClocks; ++p) {
      EXPECT_EQ(FirstEffect(rig, [&](chip::Ym3812& c) { c.WriteAt(0xBD, 0x80, p); }),
                GlobalUse(slot, p) + Late(slot))
          << "slot " << slot << " clock " << p;
    }
  }
}

// The drums' key bits (BDh) reach slots 12-17 by the same rule. At F-number
// 0 every drum's phase is in the sine's first half, where the key-on sample
// gives 0.
TEST(WriteTiming, TheDrumsKeyBitsReachEachDrumAtItsStep) {
  const struct {
    std::uint8_t bit;
    int slot;  // the slot heard
  } drums[] = {{0x10, 15}, {0x01, 13}, {0x08, 16}, {0x04, 14}, {0x02, 17}};
  for (const auto& d : drums) {
    ChipRig rig;
    rig.Write(0x01, 0x20);
    for (int s = 12; s < kSlots; ++s)
      Sine(rig, kOffset[s]);
    rig.Write(0xC6, 0x01);
    rig.Write(0xBD, 0x20);
    rig.Render(100);
    for (int p = 0; p < kClocks; ++p) {
      EXPECT_EQ(FirstEffect(rig,
                            [&](chip::Ym3812& c) {
                              c.WriteAt(0xBD, static_cast<std::uint8_t>(0x20 | d.bit), p);
                            }),
                GlobalUse(d.slot, p) + 1 + Late(d.slot))
          << "drum " << int{d.bit} << " clock " << p;
    }
  }
}

// Writes given at one master clock (no bus carries two, but the chip's
// interface takes them) land in the order given: the later reaches each of
// its readers no sooner than the one before. So a carrier's attack rate or
// level and then its channel's key-on at one clock are heard from the sample
// after the later of the two reaches the carrier (key-on with attack rate 0,
// the rate 15 landing after it, would stay silent for ever).
TEST(WriteTiming, WritesAtOneClockLandInTheOrderGiven) {
  const struct {
    std::uint8_t group;  // of the carrier's register written first
    std::uint8_t before;
    std::uint8_t value;
  } firsts[] = {{0x60, 0x00, 0xF0}, {0x40, 0x3F, 0x00}};
  for (const auto& first : firsts) {
    for (int c : {0, 4, 8}) {
      const int car = CarrierOf(c);
      const auto reg = static_cast<std::uint8_t>(first.group + kOffset[car]);
      ChipRig rig = Channel(c, 0);
      Silence(rig, ModulatorOf(c));
      rig.Write(reg, first.before);
      rig.Render(100);
      for (int p = 0; p < kClocks; ++p) {
        const int heard = std::max(OperatorUse(car, p), ChannelUse(c, false, p)) + 1 + Late(car);
        EXPECT_EQ(FirstEffect(rig,
                              [&](chip::Ym3812& chip) {
                                chip.WriteAt(reg, first.value, p);
                                chip.WriteAt(static_cast<std::uint8_t>(0xB0 + c), 0x31, p);
                              }),
                  heard)
            << "register " << int{reg} << " clock " << p;
      }
    }
  }
}

// A data write sent alone (the index standing from the write before) lands
// at the first step at least 7 clocks after its pulse, 4 sooner than one
// right after its index write: for registers early and late in the pass.
TEST(WriteTiming, ADataWriteSentAloneLandsFourClocksSooner) {
  const struct {
    std::uint8_t reg;
    int slot;  // an operator register's slot, or -1 for a channel register
    int channel;
  } registers[] = {{0x40, 0, 0}, {0x55, 17, 8}, {0xB0, -1, 0}, {0xB8, -1, 8}};
  for (const auto& r : registers) {
    for (const bool data_only : {false, true}) {
      const int delay = data_only ? 7 : 11;
      ChipRig rig = Channel(r.channel, r.slot < 0 ? 0 : 0x155);
      if (r.slot < 0) Silence(rig, ModulatorOf(r.channel));
      rig.Render(300);
      const std::uint8_t value = r.slot < 0 ? 0x30 : 0x0A;  // key-on, or TL 10
      for (int p = 0; p < kClocks; ++p) {
        const int expected =
            r.slot < 0 ? ChannelUse(r.channel, false, p, delay) + 1 + Late(CarrierOf(r.channel))
                       : OperatorUse(r.slot, p, delay) + Late(r.slot);
        EXPECT_EQ(FirstEffect(rig,
                              [&](chip::Ym3812& c) {
                                if (data_only) {
                                  c.WriteIndex(r.reg);
                                  c.WriteDataAt(value, p);
                                } else {
                                  c.WriteAt(r.reg, value, p);
                                }
                              }),
                  expected)
            << "register " << int{r.reg} << (data_only ? " data only" : " indexed") << " clock "
            << p;
      }
    }
  }
}

// The connection is read by the modulator, which sends its output to the
// carrier's phase or to the sum: so the whole channel changes when the
// modulator sees a new one, on channels 0-2 a pass after their carriers
// take a new F-number, on channels 3-8 in the pass it lands.
TEST(WriteTiming, AConnectionChangeReachesTheChannelByItsModulator) {
  for (int c = 0; c < 9; ++c) {
    for (const std::uint8_t from : {std::uint8_t{0x00}, std::uint8_t{0x01}}) {
      ChipRig rig = Channel(c, 0x155);
      rig.Write(static_cast<std::uint8_t>(0xC0 + c), from);
      rig.Render(300);
      for (int p = 0; p < kClocks; ++p) {
        EXPECT_EQ(FirstEffect(rig,
                              [&](chip::Ym3812& chip) {
                                chip.WriteAt(static_cast<std::uint8_t>(0xC0 + c),
                                             static_cast<std::uint8_t>(from ^ 1), p);
                              }),
                  ChannelUse(c, true, p))
            << "channel " << c << " connection " << int{from} << " clock " << p;
      }
    }
  }
}

// BDh's rhythm bit reaches each slot of channels 6-8 at its own step, and
// the output sum as it adds the slot's output, 8 clocks later: the sum then
// adds a drum alone and doubled (not the bass drum's modulator). So the
// first sample that changes is the one in which the sum sees the bit; in
// it, a slot whose step came before the bit reached it still computes in
// its old mode, and its old output is added by the new factor.
TEST(WriteTiming, TheRhythmBitReachesEachSlotAtItsStepAndTheSumAsItAddsIt) {
  for (const bool on : {true, false}) {
    for (int slot = 12; slot < kSlots; ++slot) {
      ChipRig rig;
      rig.Write(0x01, 0x20);
      for (int s = 12; s < kSlots; ++s) {
        Sine(rig, kOffset[s]);
        if (s != slot) Silence(rig, s);
      }
      for (int c = 6; c < 9; ++c) {
        rig.Write(static_cast<std::uint8_t>(0xC0 + c), 0x0F);  // additive, FB 7
        rig.KeyOn(c, 0x1C5 + 0x40 * static_cast<unsigned>(c - 6), 5);
      }
      // (Melodic first: the feedback memory the modulators keep through
      // rhythm mode is then not 0.)
      rig.Render(100);
      if (!on) rig.Write(0xBD, 0x20);
      rig.Render(200);
      const int old_factor = on ? 1 : (slot == 12 ? 0 : 2);
      const int new_factor = on ? (slot == 12 ? 0 : 2) : 1;
      for (int p = 0; p < kClocks; ++p) {
        const int sum_use = GlobalUseAt(16 + 4 * slot + 8, p) + Late(slot);
        const int step_use = GlobalUse(slot, p) + Late(slot);
        ChipRig with = rig;
        ChipRig without = rig;
        with.chip.WriteAt(0xBD, on ? 0x20 : 0x00, p);
        const auto a = with.Render(6);
        const auto b = without.Render(6);
        int first = -1;
        for (int i = 0; i < 6 && first < 0; ++i) {
          if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)]) first = i;
        }
        ASSERT_EQ(first, sum_use) << (on ? "on" : "off") << " slot " << slot << " clock " << p;
        const std::int32_t changed = a[static_cast<std::size_t>(first)];
        const std::int32_t before = b[static_cast<std::size_t>(first)];
        // The bass drum's slots compute alike in both modes.
        const bool old_computation = step_use > sum_use || slot == 12 || slot == 15;
        EXPECT_EQ(changed * old_factor == before * new_factor, old_computation)
            << (on ? "on" : "off") << " slot " << slot << " clock " << p << ": " << changed
            << " against " << before;
      }
    }
  }
}

// While rhythm mode is on, the hi-hat's and the tom-tom's outputs are not
// kept in channels 7's and 8's feedback memory: leaving it, they take up
// the feedback they had on entering it, whatever the drums played. The
// bass drum (channel 6) keeps its modulator's outputs.
TEST(WriteTiming, RhythmModeKeepsTheFeedbackMemoryOfChannels7And8) {
  for (int c = 6; c < 9; ++c) {
    for (const std::uint8_t fb : {std::uint8_t{1}, std::uint8_t{3}, std::uint8_t{7}}) {
      ChipRig rig = Channel(c, 0x1C5);
      rig.Write(static_cast<std::uint8_t>(0xC0 + c), static_cast<std::uint8_t>(fb << 1));  // FM
      rig.Render(200);
      rig.Write(0xBD, 0x20);
      rig.Render(3);
      // The drums play two ways (the modulator louder or softer), then
      // rhythm mode goes off with the same registers.
      const auto tl = static_cast<std::uint8_t>(0x40 + kOffset[ModulatorOf(c)]);
      ChipRig loud = rig;
      ChipRig soft = rig;
      soft.Write(tl, 0x10);
      loud.Render(200);
      soft.Render(200);
      soft.Write(tl, 0x00);
      for (ChipRig* r : {&loud, &soft})
        r->Write(0xBD, 0x00);
      const bool kept = c != 6;
      EXPECT_EQ(loud.Render(300) == soft.Render(300), kept) << "channel " << c << " FB " << int{fb};
    }
  }
}

// The output word holds slots 0-14 of its pass and slots 15-17 of the pass
// before: the carriers of channels 6-8 are heard a sample after the others.
TEST(WriteTiming, TheCarriersOfChannels6To8AreHeardInTheNextWord) {
  for (int c = 0; c < 9; ++c) {
    ChipRig rig = Channel(c, 0);
    Silence(rig, ModulatorOf(c));
    // Write(): every slot sees it from the next sample on.
    const int first = FirstEffect(
        rig, [&](chip::Ym3812& chip) { chip.Write(static_cast<std::uint8_t>(0xB0 + c), 0x30); });
    EXPECT_EQ(first, c >= 6 ? 2 : 1) << "channel " << c;
  }
}

}  // namespace
