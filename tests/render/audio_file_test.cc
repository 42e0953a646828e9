// SPDX-License-Identifier: GPL-2.0-or-later
// The audio file writer: the target appears only when it is complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/audio_file.h"
#include "sox_info.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class AudioFile : public testing::Test {
 protected:
  std::size_t Entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  qm_test::TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(AudioFile, UncommittedLeavesNothing) {
  const std::vector<std::int16_t> samples(1000, 1234);
  {
    render::AudioFileWriter writer((dir_ / "a.wav").string(), 44100);
    writer.Write(samples);
    EXPECT_EQ(Entries(), 1u) << "a temporary beside the target";
    EXPECT_FALSE(fs::exists(dir_ / "a.wav"));
  }
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(AudioFile, CommitReplacesTheTarget) {
  std::ofstream(dir_ / "a.flac") << "old";
  render::AudioFileWriter writer((dir_ / "a.flac").string(), 48000);
  writer.Write(std::vector<std::int16_t>(4800, -5));
  writer.Commit();
  EXPECT_EQ(Entries(), 1u);
  EXPECT_GT(fs::file_size(dir_ / "a.flac"), 3u);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(dir_ / "a.flac").permissions(), static_cast<fs::perms>(0666 & ~mask))
      << "the mode of any new file, not the temporary's private one";
}

TEST_F(AudioFile, UnknownTypeIsRefused) {
  EXPECT_THROW(render::AudioFileWriter((dir_ / "a.mp3").string(), 44100), render::AudioFileError);
  EXPECT_THROW(render::AudioFileWriter((dir_ / "noext").string(), 44100), render::AudioFileError);
  EXPECT_EQ(Entries(), 0u);
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

// 16-bit samples from floats: clipped at full scale, rounded to the
// nearest step (ties to even), exact for every step.
TEST_F(AudioFile, SixteenBitSamplesAreRoundedAndClipped) {
  const struct {
    float in;  // in steps of 1/32768
    short out;
  } cases[] = {{-40'000, -32'768},
               {-32'768, -32'768},
               {-32'767.6f, -32'768},
               {-2.5f, -2},
               {-1.5f, -2},
               {-0.4f, 0},
               {0, 0},
               {0.5f, 0},
               {1.5f, 2},
               {1234, 1234},
               {32'766.5f, 32'766},
               {32'767, 32'767},
               {32'768, 32'767},
               {1e9f, 32'767}};
  std::vector<float> samples;
  for (const auto& c : cases)
    samples.push_back(c.in / 32768.0f);
  const fs::path path = dir_ / "r.wav";
  {
    render::AudioFileWriter writer(path.string(), 44'100);
    writer.Write(samples);
    writer.Commit();
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  std::vector<short> back(samples.size());
  EXPECT_EQ(sf_read_short(file, back.data(), sf_count_t(back.size())), sf_count_t(back.size()));
  sf_close(file);
  for (std::size_t i = 0; i < back.size(); ++i)
    EXPECT_EQ(back[i], cases[i].out) << cases[i].in;
}

// A float WAV has the header readers expect of a format other than PCM:
// an 18-byte fmt chunk whose cbSize says no more follows, and a fact chunk
// with the length; the samples are what was written.
TEST_F(AudioFile, AFloatWavHasTheFmtChunkOfFloatData) {
  const fs::path path = dir_ / "f.wav";
  std::vector<float> samples(3000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = float(i % 200) / 256.0f - 0.4f;
  {
    render::AudioFileWriter writer(path.string(), 44'100, render::SampleFormat::kFloat,
                                   samples.size());
    writer.Write(samples);
    writer.Commit();
  }
  const std::vector<std::uint8_t> b = qm_test::ReadFile(path);
  ASSERT_GT(b.size(), 64u);
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "fmt ");
  EXPECT_EQ(U32(b, 16), 18u) << "fmt chunk size";
  EXPECT_EQ(b[20] | b[21] << 8, 3) << "IEEE float";
  EXPECT_EQ(b[36] | b[37] << 8, 0) << "cbSize";
  EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "fact");
  EXPECT_EQ(U32(b, 46), samples.size());
  EXPECT_EQ(U32(b, 4), b.size() - 8) << "RIFF size";

  EXPECT_EQ(render_test::SoxSays(path), "3000\n") << "no warning";
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  std::vector<float> back(samples.size() + 10);
  EXPECT_EQ(sf_read_float(file, back.data(), sf_count_t(back.size())), sf_count_t(samples.size()));
  sf_close(file);
  back.resize(samples.size());
  EXPECT_EQ(back, samples);
}

}  // namespace
