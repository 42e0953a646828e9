// SPDX-License-Identifier: GPL-2.0-or-later
// The resampler's accuracy: sines from the chip's rate to 44,100 Hz, low,
// middle and high in the band, at both precisions, and what it leaves of a
// sine above the output's band (which would alias). A cheaper filter or a
// broken feed shows here as noise.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "render/resampler.h"

namespace {

constexpr double kChipRateHz = 3'579'545.0 / 72;
constexpr double kOutRateHz = 44'100;
constexpr double kAmplitude = 0.5;

// The sine at frequency_hz through the resampler, fed in blocks as an
// export feeds it.
std::vector<float> Resampled(double frequency_hz, render::Resampler::Precision precision) {
  render::Resampler resampler(kChipRateHz, kOutRateHz, precision);
  std::vector<float> out;
  constexpr std::size_t kSeconds = 2;
  constexpr std::size_t kBlock = 16'384;
  std::vector<float> block;
  const auto total = static_cast<std::size_t>(kSeconds * kChipRateHz);
  for (std::size_t first = 0; first < total; first += kBlock) {
    block.clear();
    for (std::size_t i = first; i < std::min(total, first + kBlock); ++i) {
      block.push_back(static_cast<float>(
          kAmplitude * std::sin(2 * std::numbers::pi * frequency_hz * double(i) / kChipRateHz)));
    }
    resampler.Process(block, out);
  }
  resampler.Finish(out);
  return out;
}

// Least squares of a sine, a cosine and an offset at frequency_hz over the
// output (a quarter second off each end, where the filter settles).
struct SineFit {
  double signal_power = 0;
  double error_power = 0;
  double SnrDb() const { return 10 * std::log10(signal_power / error_power); }
};

SineFit FitSine(const std::vector<float>& x, double frequency_hz) {
  const auto from = static_cast<std::size_t>(kOutRateHz / 4);
  const std::size_t to = x.size() - from;
  const auto basis = [&](std::size_t i, int k) {
    const double w = 2 * std::numbers::pi * frequency_hz * double(i) / kOutRateHz;
    return k == 0 ? std::sin(w) : (k == 1 ? std::cos(w) : 1.0);
  };
  double a[3][4] = {};
  for (std::size_t i = from; i < to; ++i) {
    for (int p = 0; p < 3; ++p) {
      for (int q = 0; q < 3; ++q)
        a[p][q] += basis(i, p) * basis(i, q);
      a[p][3] += basis(i, p) * x[i];
    }
  }
  for (int p = 0; p < 3; ++p) {
    for (int q = p + 1; q < 3; ++q) {
      const double f = a[q][p] / a[p][p];
      for (int c = p; c < 4; ++c)
        a[q][c] -= f * a[p][c];
    }
  }
  double coef[3];
  for (int p = 2; p >= 0; --p) {
    double v = a[p][3];
    for (int q = p + 1; q < 3; ++q)
      v -= a[p][q] * coef[q];
    coef[p] = v / a[p][p];
  }
  SineFit fit;
  for (std::size_t i = from; i < to; ++i) {
    double y = 0;
    for (int k = 0; k < 3; ++k)
      y += coef[k] * basis(i, k);
    fit.signal_power += y * y;
    fit.error_power += (x[i] - y) * (x[i] - y);
  }
  return fit;
}

TEST(Resampler, SinesComeOutCleanAtBothPrecisions) {
  using Precision = render::Resampler::Precision;
  // The 16-bit filter's figures are about 113.9, 112.0 and 107.3 dB, the
  // 20-bit one's 132.9, 120.5 and 115.1.
  const struct {
    double frequency_hz;
    Precision precision;
    double min_snr_db;
  } cases[] = {
      {1'000, Precision::k16Bits, 110},  {10'000, Precision::k16Bits, 106},
      {19'000, Precision::k16Bits, 101}, {1'000, Precision::k20Bits, 120},
      {10'000, Precision::k20Bits, 115}, {19'000, Precision::k20Bits, 110},
  };
  for (const auto& c : cases) {
    const std::vector<float> out = Resampled(c.frequency_hz, c.precision);
    // The length follows the ratio (give or take the filter's edges).
    EXPECT_NEAR(double(out.size()), 2 * kOutRateHz, 2) << c.frequency_hz;
    const double snr = FitSine(out, c.frequency_hz).SnrDb();
    RecordProperty("snr_db_" + std::to_string(int(c.frequency_hz)) +
                       (c.precision == Precision::k16Bits ? "_16" : "_20"),
                   std::to_string(snr));
    EXPECT_GE(snr, c.min_snr_db) << c.frequency_hz << " Hz";
  }
}

// A sine between the output's Nyquist frequency and the chip's would alias
// into the band: the filter leaves almost nothing of it.
TEST(Resampler, ASineAboveTheBandIsRemoved) {
  for (const double frequency_hz : {22'500.0, 24'000.0}) {
    const std::vector<float> out = Resampled(frequency_hz, render::Resampler::Precision::k16Bits);
    double power = 0;
    const auto from = static_cast<std::size_t>(kOutRateHz / 4);
    for (std::size_t i = from; i + from < out.size(); ++i)
      power += double(out[i]) * out[i];
    const double rms = std::sqrt(power / double(out.size() - 2 * from));
    const double level_db = 20 * std::log10(rms / (kAmplitude / std::numbers::sqrt2) + 1e-30);
    EXPECT_LT(level_db, -96) << frequency_hz << " Hz";
  }
}

}  // namespace
