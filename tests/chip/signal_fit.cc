// SPDX-License-Identifier: GPL-2.0-or-later
#include "signal_fit.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

namespace chip_testing {

Samples ReadWav(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  Samples samples(static_cast<std::size_t>(info.frames));
  sf_read_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

namespace {

double At(const Samples& x, std::size_t i, int offset) {
  const long j = static_cast<long>(i) + offset;
  return j >= 0 && j < static_cast<long>(x.size()) ? double(x[static_cast<std::size_t>(j)]) : 0.0;
}

}  // namespace

Fit FitAt(const Samples& ref, const Samples& ours, int offset, std::size_t from, std::size_t to) {
  double xy = 0, xx = 0, yy = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double x = At(ours, i, offset);
    xy += x * ref[i];
    xx += x * x;
    yy += double(ref[i]) * ref[i];
  }
  const double gain = xx > 0 ? xy / xx : 0;
  double err = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double e = ref[i] - gain * At(ours, i, offset);
    err += e * e;
  }
  return {offset, gain, 10 * std::log10((yy + 1e-9) / (err + 1e-9))};
}

Fit BestFit(const Samples& ref, const Samples& ours, std::size_t from, std::size_t to,
            int max_offset) {
  Fit best;
  for (int offset = -max_offset; offset <= max_offset; ++offset) {
    const Fit f = FitAt(ref, ours, offset, from, to);
    if (f.snr_db > best.snr_db) best = f;
  }
  return best;
}

double LevelContourDb(const Samples& ref, const Samples& ours, int offset, std::size_t from,
                      std::size_t to, std::size_t window) {
  const double floor = 32768.0 * std::pow(10.0, -60.0 / 20);
  double sum = 0;
  int windows = 0;
  for (std::size_t s = from; s + window <= to; s += window) {
    double r = 0, o = 0;
    for (std::size_t i = s; i < s + window; ++i) {
      r += double(ref[i]) * ref[i];
      o += At(ours, i, offset) * At(ours, i, offset);
    }
    const double rms_ref = std::sqrt(r / double(window));
    const double rms_ours = std::sqrt(o / double(window));
    if (rms_ref <= floor && rms_ours <= floor) continue;
    const double tiny = 1e-3;
    sum += std::fabs(20 * std::log10((rms_ref + tiny) / (rms_ours + tiny)));
    ++windows;
  }
  return windows > 0 ? sum / windows : 0;
}

}  // namespace chip_testing
