// The audio file writer: the target appears only when it is complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "render/audio_file.h"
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

}  // namespace
