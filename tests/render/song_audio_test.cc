// SPDX-License-Identifier: GPL-2.0-or-later
// Songs rendered to audio files in-process: the length (passes through the
// song, then the tail), the notes where the song has them and silence where
// it has none, stems that add up to the mix, the fade, the formats, and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

#include "export_songs.h"
#include "platform/port_bus.h"
#include "render/song_audio.h"
#include "render/song_session.h"
#include "song_fixture.h"
#include "sox_info.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using render_test::Audio;
using render_test::GatedSine;
using render_test::ReadAudio;
using render_test::SongInput;

constexpr NoteByte kA4 = 58;
constexpr NoteByte kE5 = 65;
constexpr NoteByte kC4 = 49;
constexpr NoteByte kG4 = 56;
// Chip samples in one song tick, not a whole number: the PC timer's 1,193,182 Hz divided by 17,408
// gives a tick of 14.59 ms, about 725.3 samples.
constexpr double kTickSamples = 17'408 / 1'193'182.0 * pc::kChipSampleRateHz;

// One pattern at speed 8 (512 ticks, 7.47 s): A-4 on channel 1 from line 0,
// released at line 32.
void HalfPatternA4() {
  SongLength = 1;
  SongSpeed = 8;
  SongVoices[0] = GatedSine();
  CommandAt(0, 0, 1) = kFirstVoiceCommand;
  NoteAt(0, 0, 1) = kA4;
  NoteAt(0, 32, 1) = kNoteOff;
}

// One pattern at `speed`: A-4 on channel 1 at `line`, held.
std::function<void()> OneNote(std::uint8_t speed, int line) {
  return [=] {
    SongLength = 1;
    SongSpeed = speed;
    SongVoices[0] = GatedSine();
    CommandAt(0, 0, 1) = kFirstVoiceCommand;
    NoteAt(0, line, 1) = kA4;
  };
}

// The chip samples before a tick's time: a write at machine time t reaches the
// chip before sample floor(t), at its clock within that sample.
std::uint64_t ChipSamplesOfTicks(std::uint64_t ticks) {
  // Rounded down once, after multiplying. Rounding each tick first would drift: 512 ticks of 725
  // samples make 371,200, some 170 fewer than the true figure.
  return static_cast<std::uint64_t>(std::floor(double(ticks) * kTickSamples));
}

// A view into `a`, which must outlive it. Both times must lie within the recording, with `from`
// not after `to`, because subspan does not check.
std::span<const float> Seconds(const Audio& a, double from, double to) {
  const auto first = static_cast<std::size_t>(from * a.rate);
  const auto last = static_cast<std::size_t>(to * a.rate);
  return std::span<const float>(a.samples).subspan(first, last - first);
}

// Level relative to a full scale of 1.0, so 1e-4 below stands for practically silent. The span
// must not be empty.
double RmsOf(std::span<const float> s) {
  double sum = 0;
  for (float x : s)
    sum += double(x) * x;
  return std::sqrt(sum / double(s.size()));
}

double HzOf(std::span<const float> s, double rate) {
  std::vector<std::int16_t> ints(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    ints[i] = static_cast<std::int16_t>(std::lround(s[i] * 32767));
  return FrequencyHz(ints, rate);
}

class SongAudio : public testing::Test {
 protected:
  fs::path Out(const std::string& name) const { return temp_.path() / name; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp_.path()))
      names.push_back(e.path().filename().string());
    // Sorted because directory order is unspecified; the tests compare with lists written in this
    // order.
    std::sort(names.begin(), names.end());
    return names;
  }
  qm_test::TempDir temp_;
};

TEST_F(SongAudio, LastsThePassesThenTheTail) {
  const struct {
    int passes;
    double tail;
    int rate;
  } cases[] = {{1, 2, 44'100}, {2, 0, 44'100}, {1, 0.5, 49'716}, {3, 1, 22'050}};
  for (const auto& c : cases) {
    render::SongAudioSettings settings;
    settings.passes = c.passes;
    settings.tail_seconds = c.tail;
    settings.output.rate_hz = c.rate;
    const auto written =
        render::RenderSongToAudio(SongInput(HalfPatternA4), Out("a.wav").string(), settings);
    const Audio audio = ReadAudio(Out("a.wav"));
    // All passes are converted to samples together, then the tail is added. One pass and a 2 s
    // tail come to about 470,800 chip samples.
    const double chip =
        double(ChipSamplesOfTicks(512ull * c.passes)) + std::round(c.tail * pc::kChipSampleRateHz);
    // At the chip's rate the count is taken as it is; at other rates it is scaled and rounded, so
    // those 470,800 become about 417,620 at 44,100 Hz. The comparison below is exact, with no
    // sample to spare.
    const double expected =
        c.rate == 49'716 ? chip : std::round(chip * c.rate / pc::kChipSampleRateHz);
    EXPECT_EQ(audio.rate, c.rate);
    EXPECT_EQ(double(audio.samples.size()), expected) << c.passes << " passes, tail " << c.tail;
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NEAR(written[0].seconds, expected / c.rate, 1e-9);
    // The reported size must be that of the finished file, header included.
    EXPECT_EQ(written[0].bytes, fs::file_size(Out("a.wav")));
  }
}

TEST_F(SongAudio, SoundsTheNoteWhereTheSongHasItAndSilenceWhereNot) {
  render::SongAudioSettings settings;
  settings.passes = 2;
  render::RenderSongToAudio(SongInput(HalfPatternA4), Out("a.wav").string(), settings);
  const Audio a = ReadAudio(Out("a.wav"));
  const double pass = 512 * kTickSamples / pc::kChipSampleRateHz;  // 7.47 s
  const double half = pass / 2;
  // The second pass must repeat the first, both the note and the gap after it. That also shows the
  // loop back to the start leaves no note hanging.
  for (int p = 0; p < 2; ++p) {
    const double start = p * pass;
    EXPECT_NEAR(HzOf(Seconds(a, start + 0.2, start + half - 0.2), a.rate), 440.0, 0.1) << p;
    EXPECT_GT(RmsOf(Seconds(a, start + 0.2, start + half - 0.2)), 0.05) << p;
    EXPECT_LT(RmsOf(Seconds(a, start + half + 0.1, start + pass - 0.1)), 1e-4) << p;
  }
  // The tail length is left at its default here, which must be at least 1.9 s for this window to
  // exist.
  EXPECT_LT(RmsOf(Seconds(a, 2 * pass + 0.1, 2 * pass + 1.9)), 1e-4) << "the tail";
}

TEST_F(SongAudio, TheTailLetsTheLastNotesRingOut) {
  // A note held to the end of the pass, with a slow release: after the pass
  // it is keyed off and fades through the tail.
  const auto held = [] {
    SongLength = 1;
    SongSpeed = 2;
    VoiceRecord v = GatedSine();
    v.Reg(8) = 0x04;  // release rate 4: about a second
    SongVoices[0] = v;
    CommandAt(0, 0, 1) = kFirstVoiceCommand;
    NoteAt(0, 0, 1) = kA4;
  };
  render::SongAudioSettings settings;
  settings.tail_seconds = 3;
  settings.output.rate_hz = 49'716;
  render::RenderSongToAudio(SongInput(held), Out("a.wav").string(), settings);
  const Audio a = ReadAudio(Out("a.wav"));
  // 64 lines at speed 2 are 128 ticks, so the pass ends at 1.87 s and the note is held right up to
  // it.
  const double end = 128 * kTickSamples / pc::kChipSampleRateHz;
  const double before = RmsOf(Seconds(a, end - 0.2, end));
  const double after = RmsOf(Seconds(a, end + 0.05, end + 0.15));
  const double late = RmsOf(Seconds(a, end + 2.8, end + 3));
  EXPECT_GT(before, 0.05);
  // An eighth is 18 dB down. The level shortly after the end must lie between that and the held
  // level, which rules out both a hard cut and a note that is never released; near the end of the
  // tail it must be 40 dB down.
  EXPECT_GT(after, before / 8) << "rings on after the key-off";
  EXPECT_LT(after, before) << "and falls";
  EXPECT_LT(late, before / 100);
}

// Speed 0 holds each line for 256 ticks (a .MUS import can give it): one
// pass of one pattern is 64 x 256 ticks (239 s), and a note on the last
// line sounds only in the pass's last 256 ticks.
TEST_F(SongAudio, SpeedZeroPlaysEachLineFor256Ticks) {
  render::SongAudioSettings settings;
  settings.tail_seconds = 0;
  settings.output.rate_hz = 49'716;
  render::RenderSongToAudio(SongInput(OneNote(0, 63)), Out("a.wav").string(), settings);
  const Audio a = ReadAudio(Out("a.wav"));
  ASSERT_EQ(a.samples.size(), ChipSamplesOfTicks(64 * 256));
  const double onset = double(ChipSamplesOfTicks(63 * 256)) / a.rate;
  EXPECT_LT(RmsOf(Seconds(a, 0, onset - 0.01)), 1e-4) << "silent until the last line";
  EXPECT_NEAR(HzOf(Seconds(a, onset + 0.1, onset + 3.5), a.rate), 440.0, 0.1);
}

TEST_F(SongAudio, SecondsInsteadOfPasses) {
  render::SongAudioSettings settings;
  settings.seconds = 1.5;
  settings.tail_seconds = 0;
  settings.output.rate_hz = 49'716;
  render::RenderSongToAudio(SongInput(HalfPatternA4), Out("a.wav").string(), settings);
  // Playing time is rounded up to whole ticks: 1.5 s is 102.8 ticks, so 103 are played and the
  // file is slightly longer than asked.
  const std::uint64_t ticks = static_cast<std::uint64_t>(std::ceil(1.5 * 1'193'182.0 / 17'408));
  EXPECT_EQ(ReadAudio(Out("a.wav")).samples.size(), ChipSamplesOfTicks(ticks));
}

// Channels 1, 3, 5 and 9 play different notes; 7 has commands but no note;
// 8 strikes notes with a voice that never sounds (attack rate 0).
void StemChannels() {
  SongLength = 1;
  SongSpeed = 4;
  SongVoices[0] = GatedSine();
  VoiceRecord mute = GatedSine();
  mute.Reg(6) = 0x00;  // carrier attack rate 0: never leaves silence
  SongVoices[1] = mute;
  const int channels[] = {1, 3, 5, 9};
  const NoteByte notes[] = {kA4, kE5, kC4, kG4};
  for (int i = 0; i < 4; ++i) {
    CommandAt(0, 0, channels[i]) = kFirstVoiceCommand;
    for (int l = i; l < 64; l += 8)
      NoteAt(0, l, channels[i]) = notes[i];
    NoteAt(0, 60, channels[i]) = kNoteOff;
  }
  CommandAt(0, 0, 7) = kFirstVoiceCommand;
  CommandAt(0, 9, 7) = kFirstVolumeCommand + 20;
  CommandAt(0, 0, 8) = kFirstVoiceCommand + 1;
  NoteAt(0, 3, 8) = kA4;
}

TEST_F(SongAudio, StemsAreTheChannelsAsTheySoundInTheMix) {
  render::SongAudioSettings settings;
  settings.stems = true;
  settings.tail_seconds = 0.5;
  settings.output.rate_hz = 49'716;
  settings.output.format = render::SampleFormat::kFloat;
  const auto written =
      render::RenderSongToAudio(SongInput(StemChannels), Out("song.wav").string(), settings);
  EXPECT_EQ(Files(), (std::vector<std::string>{"song-ch1.wav", "song-ch3.wav", "song-ch5.wav",
                                               "song-ch9.wav", "song.wav"}))
      << "no stem for a channel without notes, nor for one that never sounds";
  ASSERT_EQ(written.size(), 5u);
  EXPECT_EQ(written[0].path, Out("song.wav").string()) << "the mix first";

  const Audio mix = ReadAudio(Out("song.wav"));
  std::vector<Audio> stems;
  for (int c : {1, 3, 5, 9})
    stems.push_back(ReadAudio(Out("song-ch" + std::to_string(c) + ".wav")));
  double largest_error = 0;
  double largest = 0;
  for (std::size_t i = 0; i < mix.samples.size(); ++i) {
    double sum = 0;
    for (const Audio& s : stems) {
      ASSERT_EQ(s.samples.size(), mix.samples.size());
      sum += s.samples[i];
    }
    largest_error = std::max(largest_error, std::abs(sum - mix.samples[i]));
    largest = std::max(largest, double(std::abs(mix.samples[i])));
  }
  EXPECT_GT(largest, 0.2);
  // Exact but for channel 8, which has no stem: its keyed operator at the
  // lowest level gives -1 on each negative half-wave.
  EXPECT_LE(largest_error * 32768, 1.0) << "full-scale units of 16 bits";
  // Each stem is its own note.
  EXPECT_NEAR(HzOf(Seconds(stems[0], 0.01, 0.1), 49'716), 440.0, 0.5);
  EXPECT_NEAR(HzOf(Seconds(stems[1], 0.04, 0.1), 49'716), 658.5,
              0.5);                                                    // E-5: F-number 434, block 5
  EXPECT_NEAR(HzOf(Seconds(stems[3], 0.2, 0.6), 49'716), 392.2, 0.5);  // G-4, on channel 9
}

// A note on every channel, each its own, struck at its own line: a mix
// loud enough that the chip's DAC code drops low bits, and not clipped.
void NineChannels() {
  SongLength = 1;
  SongSpeed = 3;
  VoiceRecord voice = GatedSine();
  voice.Reg(4) = 0x08;  // carrier 6 dB down: nine of them stay under full scale
  SongVoices[0] = voice;
  for (int c = 1; c <= kChannelCount; ++c) {
    CommandAt(0, 0, c) = kFirstVoiceCommand;
    for (int l = c - 1; l < 60; l += 12)
      NoteAt(0, l, c) = static_cast<NoteByte>(kC4 + 2 * (c - 1));
    NoteAt(0, 62, c) = kNoteOff;
  }
}

Audio ReadStem(const fs::path& mix, int channel) {
  return ReadAudio(render::StemPath(mix.string(), channel));
}

TEST_F(SongAudio, NineStemsAddUpToTheMixExactly) {
  render::SongAudioSettings settings;
  settings.tail_seconds = 0.2;
  settings.output.rate_hz = 49'716;
  render::RenderSongToAudio(SongInput(NineChannels), Out("alone.wav").string(), settings);
  settings.stems = true;
  const auto written =
      render::RenderSongToAudio(SongInput(NineChannels), Out("song.wav").string(), settings);
  ASSERT_EQ(written.size(), 10u) << "the mix and nine stems";

  const Audio mix = ReadAudio(Out("song.wav"));
  EXPECT_EQ(mix.samples, ReadAudio(Out("alone.wav")).samples) << "the same mix with stems";
  std::vector<Audio> stems;
  for (int c = 1; c <= kChannelCount; ++c) {
    stems.push_back(ReadStem(Out("song.wav"), c));
    ASSERT_EQ(stems.back().samples.size(), mix.samples.size()) << "channel " << c;
  }
  std::size_t wrong = 0;
  std::size_t first_wrong = 0;
  float largest = 0;
  for (std::size_t i = 0; i < mix.samples.size(); ++i) {
    float sum = 0;  // whole numbers of 1/32768: exact in a float
    for (const Audio& s : stems)
      sum += s.samples[i];
    if (sum != mix.samples[i] && wrong++ == 0) first_wrong = i;
    largest = std::max(largest, std::abs(mix.samples[i]));
  }
  EXPECT_GT(largest * 32768, 4096) << "loud enough for the DAC to drop bits";
  EXPECT_LT(largest * 32768, 32767) << "and not clipped";
  EXPECT_EQ(wrong, 0u) << "samples where the stems do not add up to the mix, the first at "
                       << first_wrong;
  // Each stem is its own note, channel 9's too, with nothing of the others.
  for (int c = 1; c <= kChannelCount; ++c) {
    const Audio& stem = stems[static_cast<std::size_t>(c - 1)];
    const double start = (c - 1) * 3 * kTickSamples / pc::kChipSampleRateHz;
    const double hz = 261.6 * std::pow(2.0, (c - 1) / 6.0);  // C-4 up in whole tones
    EXPECT_NEAR(HzOf(Seconds(stem, start + 0.01, start + 0.5), 49'716), hz, hz * 0.004)
        << "channel " << c;
    const auto before = std::span(stem.samples).first(ChipSamplesOfTicks(3 * (c - 1)));
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](float x) { return x == 0; }))
        << "channel " << c << " before its note";
  }
}

TEST_F(SongAudio, FadesOutOverTheLastSeconds) {
  render::SongAudioSettings settings;
  settings.seconds = 4;
  settings.tail_seconds = 0;
  settings.output.fade_seconds = 2;
  render::RenderSongToAudio(SongInput(OneNote(40, 0)), Out("a.wav").string(), settings);
  const Audio a = ReadAudio(Out("a.wav"));
  const double length = double(a.samples.size()) / a.rate;
  const double full = RmsOf(Seconds(a, length - 2.6, length - 2.1));
  EXPECT_NEAR(RmsOf(Seconds(a, length - 1.05, length - 0.95)) / full, 0.5, 0.02);
  EXPECT_LT(std::abs(a.samples.back()), 0.001);
  EXPECT_NEAR(RmsOf(Seconds(a, length - 3.5, length - 3)) / full, 1, 0.01) << "before the fade";
}

TEST_F(SongAudio, SampleFormatsHoldTheSameSamples) {
  render::SongAudioSettings settings;
  settings.tail_seconds = 0;
  settings.seconds = 0.5;
  settings.output.rate_hz = 49'716;
  const std::pair<render::SampleFormat, int> formats[] = {
      {render::SampleFormat::kPcm16, SF_FORMAT_PCM_16},
      {render::SampleFormat::kPcm24, SF_FORMAT_PCM_24},
      {render::SampleFormat::kFloat, SF_FORMAT_FLOAT}};
  std::vector<float> first;
  for (const auto& [format, subtype] : formats) {
    settings.output.format = format;
    render::RenderSongToAudio(SongInput(HalfPatternA4), Out("a.wav").string(), settings);
    const Audio a = ReadAudio(Out("a.wav"));
    EXPECT_EQ(a.format, SF_FORMAT_WAV | subtype);
    // The first format sets the reference for the others. A 16-bit sample fits without loss in 24
    // bits and in a float, so equality can be exact.
    if (first.empty()) first = a.samples;
    EXPECT_EQ(a.samples, first) << "the chip's 16-bit samples, exactly, in every format";
  }
  // Three silent files would also be equal; this makes sure there was sound to compare.
  EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.1f);
}

TEST_F(SongAudio, FlacAndOggFilesHaveTheirLengthForSox) {
  render::SongAudioSettings settings;
  settings.tail_seconds = 1;
  for (const char* name : {"a.flac", "a.ogg"}) {
    render::RenderSongToAudio(SongInput(HalfPatternA4), Out(name).string(), settings);
    const double chip = double(ChipSamplesOfTicks(512)) + pc::kChipSampleRateHz;
    const auto frames = static_cast<long>(std::round(chip * 44'100 / pc::kChipSampleRateHz));
    EXPECT_EQ(render_test::SoxSays(Out(name)), std::to_string(frames) + "\n") << name;
    EXPECT_EQ(ReadAudio(Out(name)).rate, 44'100) << name;
  }
}

TEST_F(SongAudio, ASongOfLengthZeroIsRefused) {
  // Filling in nothing leaves the song length at 0.
  const auto empty = [] {};
  try {
    render::RenderSongToAudio(SongInput(empty), Out("a.wav").string(), {});
    ADD_FAILURE() << "rendered";
  } catch (const render::RenderError& e) {
    EXPECT_STREQ(e.what(), "test-song: the song has no patterns (song length 0)");
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(SongAudio, AStemThatCannotBeWrittenStopsTheRenderBeforeAnyFile) {
  // A directory where the third stem would go: refused before anything is
  // rendered, so neither the mix nor another stem is left half a set.
  fs::create_directory(Out("song-ch3.wav"));
  render::SongAudioSettings settings;
  settings.stems = true;
  settings.tail_seconds = 0;
  settings.seconds = 0.2;
  try {
    render::RenderSongToAudio(SongInput(StemChannels), Out("song.wav").string(), settings);
    ADD_FAILURE() << "rendered";
  } catch (const render::RenderError& e) {
    EXPECT_EQ(std::string(e.what()), Out("song-ch3.wav").string() + ": is a directory");
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"song-ch3.wav"});
}

TEST(StemPath, PutsTheChannelBeforeTheExtension) {
  EXPECT_EQ(render::StemPath("song.wav", 1), "song-ch1.wav");
  // Only the last dot starts the extension, and a dot in a directory name, as in the next case,
  // does not count as one.
  EXPECT_EQ(render::StemPath("out/my.song.flac", 9), "out/my.song-ch9.flac");
  EXPECT_EQ(render::StemPath("dir.x/song", 2), "dir.x/song-ch2");
}

}  // namespace
