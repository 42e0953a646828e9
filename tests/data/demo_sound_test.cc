// SPDX-License-Identifier: GPL-2.0-or-later
// The demo song played once through on the offline renderer and the real
// chip, as start-up plays a song named on the command line: every pattern
// in order, never silent for as long as a pattern, never clipped, and every
// channel heard in the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "chip/ym3812.h"
#include "engine/player.h"
#include "engine/song.h"
#include "formats/song_image.h"
#include "platform/machine.h"
#include "render/offline_renderer.h"
#include "render/program_machine.h"
#include "tests/data/demo_song.h"

namespace {

// Below this RMS a stretch counts as silence: 60 dB under full scale.
constexpr double kSilenceRms = 32767 * 0.001;
constexpr int kLinesPerBeat = 4;

double Rms(std::span<const std::int16_t> s) {
  double sum = 0;
  for (const std::int16_t x : s)
    sum += double(x) * x;
  return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

double Db(double ratio) {
  return 20 * std::log10(ratio);
}

struct Pass {
  std::vector<std::int16_t> mix;
  std::array<std::vector<std::int16_t>, kChannelCount + 1> channels;  // [1..9]
  std::vector<std::size_t> line_starts;  // the mix's sample where each line begins
  std::vector<int> patterns;             // the patterns in the order they played
  int end_pattern = -1;                  // where the player stands after the pass
  int end_line = -1;
  int speed = 0;
};

// One pass through the song: SongLength patterns of 64 lines.
std::unique_ptr<Pass> PlayOnePass(const SongImage& song) {
  auto pass = std::make_unique<Pass>();
  pc::PowerOn();
  render::OfflineRenderer renderer;
  render::PrepareProgramMachine();
  InstallSongImage(song);
  std::vector<chip::ChannelTaps> taps;
  StartPlayback(0, 0);
  pass->speed = SongSpeed;
  const int ticks = SongLength * kLinesPerPattern * SongSpeed;
  for (int tick = 0; tick < ticks; ++tick) {
    if (tick % SongSpeed == 0) {
      pass->line_starts.push_back(pass->mix.size());
      if (pass->patterns.empty() || pass->patterns.back() != PlayPattern)
        pass->patterns.push_back(PlayPattern);
    }
    renderer.RenderTick(pass->mix, &taps);
  }
  // Each channel's part of the mix, from the chip's taps.
  for (int c = 1; c <= kChannelCount; ++c) {
    std::vector<std::int16_t>& out = pass->channels[static_cast<std::size_t>(c)];
    out.reserve(taps.size());
    for (const chip::ChannelTaps& t : taps)
      out.push_back(static_cast<std::int16_t>(t[static_cast<std::size_t>(c - 1)]));
  }
  pass->line_starts.push_back(pass->mix.size());
  pass->end_pattern = PlayPattern;
  pass->end_line = PlayLine;
  StopPlayback();
  return pass;
}

class DemoSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    song_ = demo_test::BuiltDemo().release();
    pass_ = PlayOnePass(*song_).release();
  }
  static void TearDownTestSuite() {
    delete pass_;
    delete song_;
  }
  static const SongImage* song_;
  static const Pass* pass_;
};
const SongImage* DemoSound::song_ = nullptr;
const Pass* DemoSound::pass_ = nullptr;

TEST_F(DemoSound, PlaysEveryPatternInOrderAndComesBackToTheStart) {
  std::vector<int> expected(song_->length);
  for (int p = 0; p < song_->length; ++p)
    expected[static_cast<std::size_t>(p)] = p;
  EXPECT_EQ(pass_->patterns, expected);
  EXPECT_EQ(pass_->end_pattern, 0);
  EXPECT_EQ(pass_->end_line, 0);
}

TEST_F(DemoSound, IsNeverSilentForAsLongAsAPattern) {
  // The RMS of each beat; the longest run of silent beats, in lines.
  const std::vector<std::size_t>& starts = pass_->line_starts;
  int silent_lines = 0;
  int longest = 0;
  double quietest = 1e9;
  for (std::size_t line = 0; line + kLinesPerBeat < starts.size(); line += kLinesPerBeat) {
    const double rms = Rms(
        std::span(pass_->mix).subspan(starts[line], starts[line + kLinesPerBeat] - starts[line]));
    quietest = std::min(quietest, rms);
    silent_lines = rms < kSilenceRms ? silent_lines + kLinesPerBeat : 0;
    longest = std::max(longest, silent_lines);
  }
  EXPECT_LT(longest, kLinesPerPattern) << "quietest beat " << Db(quietest / 32767) << " dBFS";
}

TEST_F(DemoSound, NeverReachesFullScale) {
  int peak = 0;
  for (const std::int16_t s : pass_->mix)
    peak = std::max(peak, std::abs(int{s}));
  EXPECT_LT(peak, 32767) << "the chip's sum clips";
}

TEST_F(DemoSound, HearsEveryChannelInTheMix) {
  // A channel 30 dB under the whole mix would be lost in it.
  const double mix = Rms(pass_->mix);
  ASSERT_GT(mix, kSilenceRms);
  for (int c = 1; c <= kChannelCount; ++c) {
    const double channel = Rms(pass_->channels[static_cast<std::size_t>(c)]);
    EXPECT_GT(Db(channel / mix), -30) << "channel " << c;
  }
}

}  // namespace
