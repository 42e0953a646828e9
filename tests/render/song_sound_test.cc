// SPDX-License-Identifier: GPL-2.0-or-later
// The player's sound on the offline renderer and the real chip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/cell_names.h"
#include "engine/player.h"
#include "platform/chip_timeline.h"
#include "song_fixture.h"

namespace {

constexpr NoteByte kA4 = 58;
constexpr double kRate = pc::kChipSampleRateHz;

// One pattern: song voice 0 selected and note A-4 struck on channel 1 at
// line 0, nothing else; played in a loop at speed 99 (1.44 s per line).
void SustainedA4(const VoiceRecord& voice, CommandByte extra_command = 0) {
  SongLength = 1;
  SongSpeed = 99;
  SongVoices[0] = voice;
  CommandAt(0, 0, 1) = kFirstVoiceCommand;
  NoteAt(0, 0, 1) = kA4;
  CommandAt(0, 1, 1) = extra_command;
}

using SongSound = SongSoundTest;

TEST_F(SongSound, A4OnASineVoiceSoundsAt440Hz) {
  SustainedA4(SineVoice());
  StartPlayback(1, 0);
  const std::vector<std::int16_t> s = renderer_->RenderTicks(90);  // 1.3 s
  const std::span<const std::int16_t> steady(s.begin() + 4000, s.end());
  EXPECT_GT(Rms(steady), 1000);
  EXPECT_NEAR(FrequencyHz(steady, kRate), 440.0, 0.1);
}

TEST_F(SongSound, V00AndV63DifferByTheAttenuationOfTotalLevel63) {
  // The note at line 1 with the volume command in the same cell.
  auto level_with = [&](CommandByte volume) {
    Restart();
    SongLength = 1;
    SongSpeed = 1;
    SongVoices[0] = SineVoice();
    CommandAt(0, 0, 1) = kFirstVoiceCommand;
    CommandAt(0, 1, 1) = volume;
    NoteAt(0, 1, 1) = kA4;
    StartPlayback(1, 0);
    renderer_->RenderTicks(1);
    SongSpeed = 99;  // hold line 1
    const std::vector<std::int16_t> s = renderer_->RenderTicks(40);
    return Rms(std::span<const std::int16_t>(s.begin() + 2000, s.end()));
  };
  const double loud = level_with(kFirstVolumeCommand + 63);  // "V63": total level 0
  const double quiet = level_with(kFirstVolumeCommand + 0);  // "V00": total level 63
  ASSERT_GT(quiet, 0);
  // 63 steps of 0.75 dB.
  EXPECT_NEAR(Db(loud / quiet), 47.25, 0.5);
}

TEST_F(SongSound, AfterStopPlaybackTheOutputStaysAtTheSilenceLevel) {
  SustainedA4(SineVoice());
  StartPlayback(1, 0);
  const std::vector<std::int16_t> playing = renderer_->RenderTicks(40);
  const double peak = double(*std::max_element(playing.begin() + 2000, playing.end()));
  ASSERT_GT(peak, 1000);

  StopPlayback();
  const std::vector<std::int16_t> after = renderer_->RenderTicks(140);  // 2 s
  // The silence voice's writes take a few samples; then one still level.
  const std::span<const std::int16_t> rest(after.begin() + 64, after.end());
  const auto [lo, hi] = std::minmax_element(rest.begin(), rest.end());
  EXPECT_EQ(*lo, *hi) << "frequency 0 leaves a still level, not a tone";
  EXPECT_LE(std::abs(double(*hi)), peak * std::pow(10.0, -47.0 / 20));
}

TEST_F(SongSound, AMutedChannelIsSilent) {
  SustainedA4(SineVoice());
  ChannelOn[1] = 0;
  StartPlayback(1, 0);
  const std::vector<std::int16_t> s = renderer_->RenderTicks(90);
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_EQ(*lo, 0);
  EXPECT_EQ(*hi, 0);
}

TEST_F(SongSound, ANoteStruckAgainRestartsItsEnvelope) {
  SongLength = 1;
  SongSpeed = 16;  // 233 ms per line
  SongVoices[0] = DecayingVoice();
  CommandAt(0, 0, 1) = kFirstVoiceCommand;
  NoteAt(0, 0, 1) = kA4;
  NoteAt(0, 1, 1) = kA4;
  StartPlayback(1, 0);
  pc::EnablePortLog(true);
  const std::vector<std::int16_t> s = renderer_->RenderTicks(32);
  pc::EnablePortLog(false);

  // The second strike's key-off and key-on reach the chip on different samples.
  std::vector<std::int64_t> b0_samples;
  std::uint8_t index = 0;
  for (const pc::PortAccess& a : pc::PortLog()) {
    if (!a.is_out) continue;
    if (a.port == 0x388) index = a.value;
    if (a.port == 0x389 && index == 0xB0)
      b0_samples.push_back(pc::ChipTimeline::StampSample(a.time));
  }
  ASSERT_GE(b0_samples.size(), 4u);
  EXPECT_LT(b0_samples[b0_samples.size() - 2], b0_samples.back());

  const std::size_t line = 16 * TickSamples();
  const std::size_t window = 1000;
  auto level_at = [&](std::size_t start) {
    return Rms(std::span<const std::int16_t>(s.data() + start, window));
  };
  const double first_strike = level_at(200);
  const double before_second = level_at(line - window - 100);
  const double second_strike = level_at(line + 200);
  EXPECT_GT(Db(first_strike / before_second), 6) << "the voice must have decayed audibly";
  EXPECT_NEAR(Db(second_strike / first_strike), 0, 1.0);
}

}  // namespace
