// SPDX-License-Identifier: GPL-2.0-or-later
// The register map as the ports see it: which addresses hold registers,
// the index port's selection, and the power-on state.
#include <gtest/gtest.h>

#include <vector>

#include "chip/ym3812.h"
#include "song.h"

namespace {

using Samples = std::vector<std::int16_t>;

// Addresses that hold no register of the YM3812.
std::vector<int> Holes() {
  std::vector<int> holes = {0x00, 0x05, 0x06, 0x07, 0xBE, 0xBF};
  for (int a = 0x09; a <= 0x1F; ++a)
    holes.push_back(a);
  for (int group : {0x20, 0x40, 0x60, 0x80, 0xE0}) {
    for (int offset : {0x06, 0x07, 0x0E, 0x0F})
      holes.push_back(group + offset);
    for (int offset = 0x16; offset <= 0x1F; ++offset)
      holes.push_back(group + offset);
  }
  for (int a = 0xA9; a <= 0xAF; ++a)
    holes.push_back(a);
  for (int a = 0xB9; a <= 0xBC; ++a)
    holes.push_back(a);
  for (int a = 0xC9; a <= 0xDF; ++a)
    holes.push_back(a);
  return holes;
}

Samples PlaySong(chip::Ym3812& chip, std::uint32_t seed) {
  Samples out(100'000);
  std::size_t at = 0;
  for (const chip_test::SongWrite& w : chip_test::TestSong(out.size(), seed)) {
    chip.Generate(out.data() + at, w.sample - at);
    at = w.sample;
    chip.Write(w.reg, w.value);
  }
  chip.Generate(out.data() + at, out.size() - at);
  return out;
}

TEST(Registers, WritesToHolesAreIgnored) {
  chip::Ym3812 plain;
  const Samples expected = PlaySong(plain, 3);
  chip::Ym3812 chip;
  for (int hole : Holes())
    chip.Write(static_cast<std::uint8_t>(hole), 0xFF);
  for (int hole : Holes())
    EXPECT_EQ(chip.Register(static_cast<std::uint8_t>(hole)), 0) << hole;
  EXPECT_EQ(PlaySong(chip, 3), expected);
}

TEST(Registers, EveryOtherAddressIsStored) {
  const std::vector<int> holes = Holes();
  chip::Ym3812 chip;
  chip.Write(0x01, 0x20);  // so that E0-F5 take writes
  for (int a = 0x01; a < 0x100; ++a) {
    if (std::find(holes.begin(), holes.end(), a) != holes.end()) continue;
    const auto value = static_cast<std::uint8_t>(a == 0x04 ? 0x60 : (a == 0x01 ? 0x20 : a ^ 0x5A));
    chip.Write(static_cast<std::uint8_t>(a), value);
    EXPECT_EQ(chip.Register(static_cast<std::uint8_t>(a)), value) << a;
  }
}

TEST(Registers, TheLastIndexSelects) {
  chip::Ym3812 chip;
  chip.WriteIndex(0xA3);
  chip.WriteData(0x11);
  chip.WriteData(0x22);  // the index stays selected
  EXPECT_EQ(chip.Register(0xA3), 0x22);
  chip.WriteIndex(0xA4);
  chip.WriteIndex(0xA5);
  chip.WriteData(0x33);
  EXPECT_EQ(chip.Register(0xA4), 0x00);
  EXPECT_EQ(chip.Register(0xA5), 0x33);
}

TEST(Registers, IrqResetIsNotStored) {
  chip::Ym3812 chip;
  chip.Write(0x04, 0x21);
  chip.Write(0x04, 0x80 | 0x42);
  EXPECT_EQ(chip.Register(0x04), 0x21);
}

TEST(Registers, PowerOnIsSilentAndIdle) {
  chip::Ym3812 chip;
  EXPECT_EQ(chip.ReadStatus(), 0x06);
  for (int c = 0; c < 9; ++c)
    chip.Write(static_cast<std::uint8_t>(0xB0 + c), 0x3F);  // keys on
  chip.Write(0xBD, 0x3F);                                   // drums on
  Samples out(50'000);
  chip.Generate(out.data(), out.size());
  // With attack rate 0 an unprogrammed operator never leaves full
  // attenuation; in attack it is not muted, so each adds 0, or -1 in the
  // negative half of its sine (doubled in rhythm mode): no sound.
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
  EXPECT_GE(*std::min_element(out.begin(), out.end()), -36);
  EXPECT_EQ(chip.ReadStatus(), 0x06) << "timers stopped";
}

}  // namespace
