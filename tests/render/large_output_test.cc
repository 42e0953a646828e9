// SPDX-License-Identifier: GPL-2.0-or-later
// A WAV beyond the 4 GiB that a WAV header counts: written as RF64, whose
// header holds the length, instead of a WAV whose sizes wrap. Writes 4.4 GB,
// so it runs only in the optimised build (label "slow").
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "command_runner.h"
#include "render/vgm_renderer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(LargeOutput, AWavPastFourGibIsWrittenAsRf64) {
  qm_test::TempDir dir;
  qm_test::TempDir streams;
  const std::uintmax_t free_bytes = fs::space(dir.path()).available;
  if (free_bytes < (6ull << 30)) {
    GTEST_SKIP() << "needs 6 GB free for its 4.4 GB file; " << (free_bytes >> 20) << " MB free in "
                 << dir.path().parent_path();
  }
  // 22,000 s of silence at the chip's rate as 32-bit floats: 4.37 GB.
  constexpr double kSeconds = 22'000;
  qm_test::WriteFile(dir.path() / "long.vgm", render_test::LongVgm(kSeconds, 3'579'545, false));
  const fs::path out = dir.path() / "long.wav";
  const render_test::Outcome o =
      render_test::RunQuavermill({"render", (dir.path() / "long.vgm").string(), "-o", out.string(),
                                  "--rate", "49716", "--format", "float"},
                                 streams.path());
  ASSERT_EQ(o.code, 0) << o.err;
  const std::uint64_t frames = render::ChipSampleAt(std::uint64_t(kSeconds * 44'100), 3'579'545);
  EXPECT_GT(fs::file_size(out), 4ull << 30);
  std::ifstream in(out, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  EXPECT_EQ(std::string(magic, 4), "RF64");
  SF_INFO info{};
  SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(static_cast<std::uint64_t>(info.frames), frames);
  EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
  sf_close(file);
  fs::remove(out);
}

}  // namespace
