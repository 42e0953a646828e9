// SPDX-License-Identifier: GPL-2.0-or-later
// A small fixture for measuring the chip on its output samples.
#pragma once

#include <cstdint>
#include <vector>

#include "chip/ym3812.h"

namespace chip_test {

// Register offsets of channel 0's operators.
inline constexpr std::uint8_t kMod0 = 0x00;
inline constexpr std::uint8_t kCar0 = 0x03;
inline constexpr double kFs = chip::kSampleRateHz;

class ChipRig {
 public:
  explicit ChipRig(chip::Ym3812::Output output = chip::Ym3812::Output::kLinear) {
    chip.SetOutput(output);
  }

  void Write(std::uint8_t reg, std::uint8_t value) { chip.Write(reg, value); }
  std::vector<std::int16_t> Render(std::size_t n) {
    std::vector<std::int16_t> out(n);
    chip.Generate(out.data(), n);
    return out;
  }
  std::int16_t Sample() {
    std::int16_t s = 0;
    chip.Generate(&s, 1);
    return s;
  }

  // The "1-op sine" of channel 0: waveform select on, additive, the
  // modulator silent (half-sine at TL 63 with AR 0 outputs exactly 0), the
  // carrier at the given 20h, 40h, 60h, 80h and E0h values.
  void OneOpSine(std::uint8_t r20 = 0x21, std::uint8_t r40 = 0x00, std::uint8_t r60 = 0xF0,
                 std::uint8_t r80 = 0x0F, std::uint8_t re0 = 0x00) {
    Write(0x01, 0x20);
    Write(0xC0, 0x01);
    Write(0x20 + kMod0, 0x01);
    Write(0x40 + kMod0, 0x3F);
    Write(0x60 + kMod0, 0x00);
    Write(0x80 + kMod0, 0x0F);
    Write(0xE0 + kMod0, 0x01);
    Write(0x20 + kCar0, r20);
    Write(0x40 + kCar0, r40);
    Write(0x60 + kCar0, r60);
    Write(0x80 + kCar0, r80);
    Write(0xE0 + kCar0, re0);
  }
  void Frequency(int channel, unsigned fnum, unsigned block, bool key) {
    Write(static_cast<std::uint8_t>(0xA0 + channel), static_cast<std::uint8_t>(fnum & 0xFF));
    Write(static_cast<std::uint8_t>(0xB0 + channel),
          static_cast<std::uint8_t>((key ? 0x20 : 0) | block << 2 | fnum >> 8));
  }
  void KeyOn(int channel, unsigned fnum, unsigned block) { Frequency(channel, fnum, block, true); }
  void KeyOff(int channel, unsigned fnum, unsigned block) {
    Frequency(channel, fnum, block, false);
  }

  chip::Ym3812 chip;
};

// Fundamental frequency in Hz from the upward zero crossings of x[from, to),
// interpolated between samples.
double MeasureHz(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to);

}  // namespace chip_test
