// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/data/voice_sound.h"

#include <algorithm>
#include <cmath>

#include "chip/ym3812.h"
#include "engine/opl.h"

namespace bank_test {

VoiceRecord TableRecord(const bank::TableVoice& voice) {
  // ST.BNK bytes 10..18 go to registers 1..8 and 11.
  constexpr int kRegisterOfByte[bank::kRegisterBytes] = {1, 2, 3, 4, 5, 6, 7, 8, 11};
  VoiceRecord record = Silence;
  record.name = voice.name;
  for (std::size_t i = 0; i < bank::kRegisterBytes; ++i)
    record.Reg(kRegisterOfByte[i]) = voice.registers[i];
  return record;
}

std::vector<std::int16_t> PlayNote(const VoiceRecord& voice, int note, std::size_t held,
                                   std::size_t released) {
  chip::Ym3812 chip;
  chip.Write(0x01, 0x20);  // InitOplChip: wave select on, deep AM and vibrato
  chip.Write(0x08, 0x00);
  chip.Write(0xBD, 0xC0);
  for (int k = 1; k <= kVoiceRegisterCount; ++k) {
    const std::uint8_t value = k == kKeyBlockReg ? voice.Reg(k) & ~kKeyOnBit : voice.Reg(k);
    chip.Write(OplRegisterMap(1, k), static_cast<std::uint8_t>(value));
  }
  std::int16_t gap[2];  // the key-off reaches the chip a sample before the key-on
  chip.Generate(gap, 2);
  const NoteFrequency f = NoteFrequencies[static_cast<std::size_t>(note)];
  chip.Write(OplRegisterMap(1, kFrequencyLowReg), f.a0);
  chip.Write(OplRegisterMap(1, kKeyBlockReg), static_cast<std::uint8_t>(f.b0 | kKeyOnBit));
  std::vector<std::int16_t> out(held + released);
  chip.Generate(out.data(), held);
  chip.Write(OplRegisterMap(1, kKeyBlockReg), f.b0);
  chip.Generate(out.data() + held, released);
  return out;
}

VoiceRecord AtFullVolume(VoiceRecord voice) {
  voice.Reg(kCarrierLevelReg) =
      static_cast<std::uint8_t>((voice.Reg(kCarrierLevelReg) | 0x3F) - 63);
  return voice;
}

double NoteHz(int note) {
  const NoteFrequency f = NoteFrequencies[static_cast<std::size_t>(note)];
  const int fnum = f.a0 | (f.b0 & 3) << 8;
  const int block = f.b0 >> 2 & 7;
  return fnum * chip::kSampleRateHz / std::ldexp(1.0, 20 - block);
}

int Peak(const std::vector<std::int16_t>& x) {
  int peak = 0;
  for (std::int16_t s : x)
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

double LoudestRms(const std::vector<std::int16_t>& x, std::size_t length) {
  double loudest = 0;
  const std::size_t step = std::max<std::size_t>(1, length / 4);
  for (std::size_t from = 0; from + length <= x.size(); from += step) {
    double sum = 0;
    for (std::size_t i = from; i < from + length; ++i)
      sum += double(x[i]) * x[i];
    loudest = std::max(loudest, std::sqrt(sum / double(length)));
  }
  return loudest;
}

double Fundamental(const std::vector<std::int16_t>& x, std::size_t from, std::size_t length,
                   double lowest_hz, double highest_hz) {
  const auto shortest = static_cast<std::size_t>(chip::kSampleRateHz / highest_hz);
  const auto longest = static_cast<std::size_t>(chip::kSampleRateHz / lowest_hz) + 2;
  if (from + length + longest > x.size() || shortest < 2) return 0;
  // d[t]: the squared difference of the signal and itself t samples later.
  std::vector<double> d(longest + 1, 0.0);
  for (std::size_t t = 1; t <= longest; ++t) {
    double sum = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      const double e = double(x[i]) - double(x[i + t]);
      sum += e * e;
    }
    d[t] = sum;
  }
  // Normalised by the mean of the shorter lags, so that the threshold does
  // not depend on the level.
  std::vector<double> n(longest + 1, 1.0);
  double running = 0;
  for (std::size_t t = 1; t <= longest; ++t) {
    running += d[t];
    n[t] = running > 0 ? d[t] * double(t) / running : 1.0;
  }
  constexpr double kRepeats = 0.15;
  std::size_t best = 0;
  for (std::size_t t = shortest; t < longest; ++t) {
    if (n[t] < kRepeats) {
      while (t + 1 < longest && n[t + 1] < n[t])
        ++t;
      best = t;
      break;
    }
  }
  if (best == 0) return 0;
  // A parabola through the three differences around the dip.
  const double a = n[best - 1], b = n[best], c = n[best + 1];
  const double denominator = a - 2 * b + c;
  const double shift = denominator > 0 ? 0.5 * (a - c) / denominator : 0.0;
  return chip::kSampleRateHz / (double(best) + shift);
}

}  // namespace bank_test
