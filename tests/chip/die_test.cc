// SPDX-License-Identifier: GPL-2.0-or-later
// The chip against recordings of a transistor-level simulation of the die
// (die/README.md). Each stream's writes reach the chip at their master
// clocks (WriteAt); the render from reset is compared with the recording
// over samples 16..N-16, at the best whole-sample offset within +-8 and a
// least-squares gain. The chip follows the die sample for sample on every
// stream: a floor of 150 dB holds that (one error of a single unit in a
// stream costs it).
#include <gtest/gtest.h>

#include <string>

#include "die_streams.h"
#include "signal_fit.h"

namespace {

using chip_testing::BestFit;
using chip_testing::DieDir;
using chip_testing::DieStream;
using chip_testing::Fit;
using chip_testing::ReadDieStream;
using chip_testing::ReadWav;
using chip_testing::RenderDie;
using chip_testing::Samples;

constexpr std::size_t kEdge = 16;
constexpr int kMaxOffset = 8;
constexpr double kExactDb = 150;

struct Compared {
  Fit fit;
  double contour_db = 0;  // the level contour's mean |dB| difference at that offset
};

// The stream through chip, with the noise register its `# noise` line gives
// when set_noise.
Compared Compare(const std::string& name, chip::Ym3812& chip, bool set_noise = true) {
  const DieStream stream = ReadDieStream(name);
  if (set_noise && stream.has_noise) chip.SetNoiseRegister(stream.noise);
  const Samples ref = ReadWav(DieDir() + name + ".c.wav");
  const Samples ours = RenderDie(stream, chip);
  EXPECT_EQ(ours.size(), ref.size()) << name;
  if (ref.size() != ours.size() || ref.size() < 4 * kEdge) return {};
  Compared c;
  c.fit = BestFit(ref, ours, kEdge, ref.size() - kEdge, kMaxOffset);
  c.contour_db =
      chip_testing::LevelContourDb(ref, ours, c.fit.offset, kEdge, ref.size() - kEdge, 497);
  return c;
}

class DieStreamTest : public testing::TestWithParam<const char*> {};

TEST_P(DieStreamTest, FollowsTheDieSampleForSample) {
  chip::Ym3812 chip;
  const Compared c = Compare(GetParam(), chip);
  RecordProperty("snr_db", std::to_string(c.fit.snr_db));
  EXPECT_GE(c.fit.snr_db, kExactDb) << "offset " << c.fit.offset << ", gain " << c.fit.gain;
  EXPECT_EQ(c.fit.offset, 0) << "the chip's sample n is the recording's";
  EXPECT_NEAR(c.fit.gain, 1.0, 1e-6);
}

// The first six streams, and the smallest ones that show each of the die's
// ways that random streams found (die/README.md).
INSTANTIATE_TEST_SUITE_P(Streams, DieStreamTest,
                         testing::Values("keyon_fm", "rhythm_mix", "vib_trem", "attack_fast", "csm",
                                         "tracker", "n2_rh_on", "n2_rh_off_fb_ch7_0x06", "n5_min_b",
                                         "n6_conn_ch0", "n4_test_01", "n4_test_02", "n4_test_04",
                                         "n4_test_08", "n4_test_10", "n4_test_80"),
                         [](const testing::TestParamInfo<const char*>& stream) {
                           return std::string(stream.param);
                         });

// The drums' noise comes from a register that the die's reset does not
// clear. From reset, the rhythm stream can match only by its level contour.
TEST(DieRhythm, FollowsTheDiesLevelContourFromReset) {
  chip::Ym3812 chip;
  const Compared c = Compare("rhythm_mix", chip, false);
  RecordProperty("contour_db", std::to_string(c.contour_db));
  RecordProperty("snr_db", std::to_string(c.fit.snr_db));
  EXPECT_LE(c.contour_db, 0.3);
  EXPECT_EQ(c.fit.offset, 0);
}

}  // namespace
