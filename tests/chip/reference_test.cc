// SPDX-License-Identifier: GPL-2.0-or-later
// The chip against reference recordings (reference/README.md): register
// streams rendered by two well-regarded models of the chip, A (a
// cycle-exact model of its OPL3 successor) and B (a behavioural model of
// the YM3812). Our render, aligned within a few samples and gain-fitted,
// must agree with the nearer of the two at least as closely as they agree
// with each other. Where A and B differ, the die's behaviour is A's, and
// there we hold to A. Where both differ from the die (recording C,
// die/README.md), the die wins: our counters count its passes, a sample
// behind theirs; a new tremolo level is used a pass late; the carriers of
// channels 6-8 are heard a sample late. The fits absorb these; the exact
// comparison below says where they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "signal_fit.h"
#include "tests/support/reference_streams.h"

namespace {

using Samples = std::vector<std::int16_t>;
constexpr double kFs = chip::kSampleRateHz;

using qm_test::ReferenceDir;

using chip_testing::Fit;
using chip_testing::ReadWav;
using qm_test::RenderReference;

Fit BestFit(const Samples& ref, const Samples& ours, std::size_t from, std::size_t to) {
  return chip_testing::BestFit(ref, ours, from, to, 4);
}

// The lowest SNR of the 4096-sample windows that hold at least 1 % of the
// reference's mean window energy, at the whole stream's fit.
double WorstWindow(const Samples& ref, const Samples& ours, const Fit& fit) {
  constexpr std::size_t kWindow = 4096;
  std::vector<double> energy;
  for (std::size_t s = 0; s + kWindow <= ref.size(); s += kWindow) {
    double e = 0;
    for (std::size_t i = s; i < s + kWindow; ++i)
      e += double(ref[i]) * ref[i];
    energy.push_back(e);
  }
  double mean = 0;
  for (double e : energy)
    mean += e / static_cast<double>(energy.size());
  double worst = 1e9;
  for (std::size_t w = 0; w < energy.size(); ++w) {
    if (energy[w] < 0.01 * mean) continue;
    double err = 0;
    for (std::size_t i = w * kWindow; i < (w + 1) * kWindow; ++i) {
      const long j = static_cast<long>(i) + fit.offset;
      const double x =
          j >= 0 && j < static_cast<long>(ours.size()) ? ours[static_cast<std::size_t>(j)] : 0;
      err += (ref[i] - fit.gain * x) * (ref[i] - fit.gain * x);
    }
    worst = std::min(worst, 10 * std::log10(energy[w] / (err + 1e-9)));
  }
  return worst;
}

// How closely A and B agree, from reference/README.md.
struct Agreement {
  const char* stream;
  double snr_db;
  double worst_window_db;
};

const Agreement kAgreement[] = {
    {"tremolo", 42.9, 42.5},      {"levels", 38.5, 32.2}, {"waves", 32.5, 24.1},
    {"bassdrum_tom", 32.0, 26.1}, {"fm", 29.3, 26.0},     {"attack_decay", 22.2, 14.7},
    {"pitch", 20.3, 7.0},
};

class ReferenceStream : public testing::TestWithParam<Agreement> {};

TEST_P(ReferenceStream, AgreesWithTheNearerReferenceAtLeastAsAAndBDo) {
  const Agreement& a = GetParam();
  const std::string dir = ReferenceDir();
  const Samples ours = RenderReference(a.stream, chip::Ym3812::Output::kDac);
  const Samples ref_a = ReadWav(dir + a.stream + ".a.wav");
  const Samples ref_b = ReadWav(dir + a.stream + ".b.wav");
  ASSERT_EQ(ours.size(), ref_a.size());
  ASSERT_EQ(ours.size(), ref_b.size());
  const Fit fit_a = BestFit(ref_a, ours, 0, ours.size());
  const Fit fit_b = BestFit(ref_b, ours, 0, ours.size());
  const bool a_nearer = fit_a.snr_db >= fit_b.snr_db;
  const Fit& fit = a_nearer ? fit_a : fit_b;
  const double worst = WorstWindow(a_nearer ? ref_a : ref_b, ours, fit);
  RecordProperty("snr_vs_a_db", std::to_string(fit_a.snr_db));
  RecordProperty("snr_vs_b_db", std::to_string(fit_b.snr_db));
  RecordProperty("nearer_worst_window_db", std::to_string(worst));
  RecordProperty("nearer_offset", fit.offset);
  EXPECT_GE(fit.snr_db, a.snr_db) << "nearer: " << (a_nearer ? "A" : "B") << ", offset "
                                  << fit.offset;
  EXPECT_GE(worst, a.worst_window_db) << "worst window";
  EXPECT_NEAR(fit.gain, 1.0, 0.01) << "same output scale";
}

INSTANTIATE_TEST_SUITE_P(Streams, ReferenceStream, testing::ValuesIn(kAgreement),
                         [](const testing::TestParamInfo<Agreement>& stream) {
                           return std::string(stream.param.stream);
                         });

// Stretches where A and B disagree (reference/README.md, "Where A and B
// differ"), with the die's behaviour on A's side: we must agree with A far
// better than B does there.
struct Disagreement {
  const char* stream;
  const char* what;
  double from_s;
  double to_s;
  double min_db;
};

const Disagreement kDisagreements[] = {
    {"pitch", "block 0 drops F-number bit 0 (last rung)", 0.83, 0.91, 40},
    {"pitch", "instant attack at rate 61 (first rung)", 0.02, 0.11, 40},
    {"waves", "pulse-sine (waveform 3)", 0.02, 0.26, 40},
    {"attack_decay", "the AR 7 attack curve (channel 2)", 0.32, 0.44, 40},
    {"fm", "modulation and feedback", 0.02, 1.10, 40},
};

TEST(ReferenceDisagreements, FollowTheDie) {
  for (const Disagreement& d : kDisagreements) {
    const Samples ours = RenderReference(d.stream, chip::Ym3812::Output::kDac);
    const Samples ref_a = ReadWav(ReferenceDir() + d.stream + ".a.wav");
    const Samples ref_b = ReadWav(ReferenceDir() + d.stream + ".b.wav");
    const auto from = static_cast<std::size_t>(d.from_s * kFs);
    const auto to = static_cast<std::size_t>(d.to_s * kFs);
    const Fit ours_vs_a = BestFit(ref_a, ours, from, to);
    const Fit b_vs_a = BestFit(ref_a, ref_b, from, to);
    EXPECT_GE(ours_vs_a.snr_db, d.min_db) << d.stream << ": " << d.what;
    EXPECT_GT(ours_vs_a.snr_db, b_vs_a.snr_db + 10) << d.stream << ": " << d.what;
  }
}

// Without the DAC's rounding our sum is A's, sample for sample, for the
// streams on channels 0..5 (A adds -1 for silent operators, the die 0),
// once our counters stand at each write where A's do: ours count the die's
// passes, one short of A's count at each sample (die/README.md).
TEST(ReferenceExactSum, MatchesAForMelodicStreams) {
  for (const char* stream : {"pitch", "waves", "levels", "tremolo"}) {
    const Samples ours =
        qm_test::RenderReferenceCountingFromZero(stream, chip::Ym3812::Output::kLinear);
    const Samples ref_a = ReadWav(ReferenceDir() + stream + ".a.wav");
    ASSERT_EQ(ours.size(), ref_a.size());
    const bool tremolo = std::string(stream) == "tremolo";
    int worst = 0;
    std::size_t tremolo_steps = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const int diff = std::abs(ours[i] - ref_a[i]);
      // Where the tremolo steps (every 64 samples), A uses the new level at
      // once and the die a pass later (recording C): there only, ours has
      // the level before.
      if (diff > 1 && i % 64 == 0 && tremolo) {
        ++tremolo_steps;
        continue;
      }
      worst = std::max(worst, diff);
    }
    EXPECT_LE(worst, 1) << stream;
    if (tremolo) {
      EXPECT_GT(tremolo_steps, 20u);
    }
  }
}

}  // namespace
