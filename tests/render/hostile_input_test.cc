// `quavermill render` and `quavermill vgm` tried from outside with hostile
// inputs and environments: each is refused or survived with its message and
// exit code, never with unbounded memory, a hang, a corrupt file or a
// temporary left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "command_runner.h"
#include "tests/support/temp_dir.h"
#include "vgm_bytes.h"

namespace {

namespace fs = std::filesystem;
using render_test::Outcome;
using render_test::RunQuavermill;

const fs::path kPitch = fs::path(QM_SOURCE_ROOT) / "tests/chip/reference/pitch.vgm";
// Far below what reading a gigabyte whole would take.
constexpr long kSmallRssKb = 200 * 1024;

class Hostile : public testing::Test {
 protected:
  fs::path At(const std::string& name) const { return temp_.path() / name; }
  // Names in the directory other than the given ones.
  std::vector<std::string> Others(std::vector<std::string> keep) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp_.path())) {
      const std::string name = e.path().filename().string();
      if (std::find(keep.begin(), keep.end(), name) == keep.end()) names.push_back(name);
    }
    return names;
  }
  // A sparse file of `size` bytes that starts with `head`.
  fs::path Sparse(const std::string& name, std::uint64_t size, const std::string& head) const {
    const fs::path path = At(name);
    std::ofstream(path, std::ios::binary) << head;
    fs::resize_file(path, size);
    return path;
  }
  Outcome Render(const std::vector<std::string>& args, const std::string& prefix = "") {
    std::vector<std::string> all = {"render"};
    all.insert(all.end(), args.begin(), args.end());
    return RunQuavermill(all, out_dir_.path(), prefix);
  }
  qm_test::TempDir temp_;
  qm_test::TempDir out_dir_;  // the child's stdout and stderr
};

TEST_F(Hostile, WhatIsNotARegularFileIsRefusedWithoutReadingIt) {
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"/dev/zero", "/dev/zero: a character device, not a regular file"},
      {At("fifo").string(), At("fifo").string() + ": a FIFO, not a regular file"},
      {temp_.str(), temp_.str() + ": a directory, not a regular file"},
  };
  for (const auto& c : cases) {
    const Outcome o = Render({c.input, "-o", At("a.wav").string()});
    EXPECT_EQ(o.code, 1) << c.input;
    EXPECT_EQ(o.err, "quavermill render: " + c.message + "\n");
    EXPECT_LT(o.max_rss_kb, kSmallRssKb) << c.input;
  }
  EXPECT_EQ(Others({"fifo"}), std::vector<std::string>{});
}

TEST_F(Hostile, HugeFilesAreIdentifiedOrRefusedByTheirFirstBytes) {
  const struct {
    fs::path input;
    std::string message;
  } cases[] = {
      {Sparse("big.bin", 3ull << 30, "RIFF"), "not a VGM file (\"Vgm \")"},
      {Sparse("big.vgm", (4ull << 30) + 8, "Vgm "), "larger than a VGM file can be (4096 MiB"},
      {Sparse("big.qvm", 2ull << 20, "QVM1.1"), "larger than any QVM song can be"},
  };
  for (const auto& c : cases) {
    const Outcome o = Render({c.input.string(), "-o", At("a.wav").string()});
    EXPECT_EQ(o.code, 1) << c.input;
    EXPECT_NE(o.err.find(c.input.string() + ": " + c.message), std::string::npos) << o.err;
    EXPECT_LT(o.max_rss_kb, kSmallRssKb) << c.input;
  }
}

TEST_F(Hostile, AClockOutsideTheChipsRangeIsRefused) {
  for (const std::uint32_t clock : {1u, 999'999u, 10'000'001u}) {
    qm_test::WriteFile(At("clock.vgm"), render_test::LongVgm(3600, clock));
    const Outcome o = Render({At("clock.vgm").string(), "-o", At("a.wav").string()});
    EXPECT_EQ(o.code, 1) << clock;
    EXPECT_NE(
        o.err.find("a YM3812 clock of " + std::to_string(clock) + " Hz (50h) is outside 1..10 MHz"),
        std::string::npos)
        << o.err;
    EXPECT_LT(o.max_rss_kb, kSmallRssKb);
  }
}

TEST_F(Hostile, ALongRenderTakesFlatMemory) {
  // Ten minutes of a log resampled: memory bounded by blocks, not length.
  qm_test::WriteFile(At("long.vgm"), render_test::LongVgm(600));
  const Outcome o = Render({At("long.vgm").string(), "-o", At("long.flac").string()});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_LT(o.max_rss_kb, 64 * 1024);
}

TEST_F(Hostile, AnOutputThatIsTheInputIsRefused) {
  fs::copy_file(kPitch, At("song.wav"));
  fs::create_symlink(At("song.wav"), At("link.wav"));
  const auto before = qm_test::ReadFile(At("song.wav"));
  for (const std::string out : {"song.wav", "link.wav"}) {
    const Outcome o = Render({At("song.wav").string(), "-o", At(out).string()});
    EXPECT_EQ(o.code, 1) << out;
    EXPECT_EQ(o.err, "quavermill render: " + At(out).string() +
                         ": is the input file; choose another output\n");
  }
  EXPECT_EQ(qm_test::ReadFile(At("song.wav")), before);
  EXPECT_EQ(Others({"song.wav", "link.wav"}), std::vector<std::string>{});
}

TEST_F(Hostile, AFileSizeLimitFailsTheWriteWithItsReason) {
  qm_test::WriteFile(At("long.vgm"), render_test::LongVgm(20));
  std::ofstream(At("out.wav")) << "previous";
  // ulimit -f counts blocks of 512 bytes: 32 KiB.
  const Outcome o =
      Render({At("long.vgm").string(), "-o", At("out.wav").string()}, "ulimit -f 64;");
  EXPECT_EQ(o.signal, 0) << "not killed by SIGXFSZ";
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find(At("out.wav").string() + ": cannot write: "), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("File too large"), std::string::npos) << o.err;
  std::ifstream in(At("out.wav"));
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "previous");
  EXPECT_EQ(Others({"long.vgm", "out.wav"}), std::vector<std::string>{}) << "no temporary left";
}

TEST_F(Hostile, ASignalRemovesTheTemporaryAndKeepsTheOutput) {
  qm_test::WriteFile(At("long.vgm"), render_test::LongVgm(4 * 3600));
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    std::ofstream(At("out.wav")) << "previous";
    const pid_t pid = render_test::StartQuavermill(
        {"render", At("long.vgm").string(), "-o", At("out.wav").string()}, out_dir_.path());
    ASSERT_GT(pid, 0);
    // Wait for the temporary to appear, then interrupt.
    bool started = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(started = !Others({"long.vgm", "out.wav"}).empty()) &&
           std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(started) << "a temporary beside the output";
    kill(pid, sig);
    const Outcome o = render_test::WaitQuavermill(pid, out_dir_.path());
    EXPECT_EQ(o.signal, sig) << "ends by the signal, as without the handler";
    EXPECT_EQ(Others({"long.vgm", "out.wav"}), std::vector<std::string>{}) << strsignal(sig);
    std::ifstream in(At("out.wav"));
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "previous") << strsignal(sig);
  }
}

TEST_F(Hostile, SongOptionsForALogAreAUsageError) {
  for (const std::string option : {"--passes 2", "--seconds 3", "--tail 1", "--stems"}) {
    std::vector<std::string> args = {kPitch.string(), "-o", At("a.wav").string()};
    const std::size_t space = option.find(' ');
    args.push_back(option.substr(0, space));
    if (space != std::string::npos) args.push_back(option.substr(space + 1));
    const Outcome o = Render(args);
    EXPECT_EQ(o.code, 2) << option;
    EXPECT_NE(o.err.find(option.substr(0, space) + " applies to songs; " + kPitch.string() +
                         " is a VGM log, which plays for its own length"),
              std::string::npos)
        << o.err;
  }
  EXPECT_EQ(Others({}), std::vector<std::string>{});
}

}  // namespace
