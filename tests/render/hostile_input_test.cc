// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill render` and `quavermill vgm` tried from outside with hostile
// inputs and environments: each is refused or survived with its message and
// exit code, never with unbounded memory, a hang, a corrupt file or a
// temporary left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "command_runner.h"
#include "formats/qvm_format.h"
#include "platform/stop_signals.h"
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
      {Sparse("edge.qvm", qvm::kMaxFileBytes + 1, "QVM1.1"),
       "larger than any QVM song can be (" + std::to_string(qvm::kMaxFileBytes + 1) + " bytes"},
      // At the bound the song is read: all zeros, it has no patterns.
      {Sparse("most.qvm", qvm::kMaxFileBytes, "QVM1.1"), "the song has no patterns"},
  };
  for (const auto& c : cases) {
    const Outcome o = Render({c.input.string(), "-o", At("a.wav").string()});
    EXPECT_EQ(o.code, 1) << c.input;
    EXPECT_NE(o.err.find(c.input.string() + ": " + c.message), std::string::npos) << o.err;
    EXPECT_LT(o.max_rss_kb, kSmallRssKb) << c.input;
  }
}

// A log of 3 GiB: its header is checked before any of its data is read,
// and its commands are read a window at a time, never the file whole.
TEST_F(Hostile, AHugeLogIsCheckedByItsHeaderFirstAndReadInBoundedMemory) {
  constexpr std::uint64_t kSize = 3ull << 30;
  // A header that is no YM3812 log's (no clock at 50h), then zeros.
  render_test::Bytes no_clock = render_test::Vgm({}, {.clock_hz = 0});
  render_test::Put32(no_clock, 0x04, static_cast<std::uint32_t>(kSize - 4));
  // A data block (67h) as large as the file, then a sine held for a second.
  const auto block = static_cast<std::uint32_t>(kSize - 0x100 - 7 - 64);
  render_test::Bytes head = {0x67, 0x66, 0x00};
  head.resize(7);
  render_test::Put32(head, 3, block);
  head = render_test::Vgm(head, {.total = 44'100, .end_command = false});
  render_test::Put32(head, 0x04, static_cast<std::uint32_t>(kSize - 4));
  render_test::Bytes tail = render_test::LongVgm(1.0);
  tail.erase(tail.begin(), tail.begin() + 0x100);  // its commands, 66h included
  ASSERT_LT(tail.size(), 64u);
  tail.resize(64, 0x66);  // end commands after the end are never read

  const fs::path refused =
      Sparse("noclock.vgm", kSize, std::string(no_clock.begin(), no_clock.end()));
  const fs::path played = Sparse("huge.vgm", kSize, std::string(head.begin(), head.end()));
  {
    std::fstream f(played, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(kSize - 64));
    f.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  const Outcome no = Render({refused.string(), "-o", At("a.wav").string()});
  EXPECT_EQ(no.code, 1);
  EXPECT_EQ(no.err, "quavermill render: " + refused.string() +
                        ": not a YM3812 log (no YM3812 clock at 50h)\n");
  EXPECT_LT(no.max_rss_kb, kSmallRssKb);
  const Outcome yes = Render({played.string(), "-o", At("b.wav").string(), "--rate", "49716"});
  EXPECT_EQ(yes.code, 0) << yes.err;
  EXPECT_LT(yes.max_rss_kb, kSmallRssKb);
  EXPECT_TRUE(fs::exists(At("b.wav")));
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

// An output that is a symbolic link is written through it: the temporary
// goes beside the file the link names (through any chain of links, and
// also when that file does not exist yet), which the finished file
// replaces; the link stays a link.
TEST_F(Hostile, AnOutputThatIsASymbolicLinkIsWrittenThroughIt) {
  fs::create_directory(At("songs"));
  std::ofstream(At("songs/take.wav")) << "previous";
  fs::create_symlink("songs/take.wav", At("link.wav"));  // relative to the link's directory
  fs::create_symlink(At("link.wav"), At("chain.wav"));
  fs::create_symlink("new.wav", At("songs/dangling.wav"));
  const struct {
    std::string output;
    std::string target;
  } cases[] = {{"link.wav", "songs/take.wav"},
               {"chain.wav", "songs/take.wav"},
               {"songs/dangling.wav", "songs/new.wav"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    fs::resize_file(At("songs/take.wav"), 0);
    const Outcome o = Render({kPitch.string(), "-o", At(c.output).string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(fs::is_symlink(At(c.output))) << "still a link";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(At(c.target))));
    EXPECT_GT(fs::file_size(At(c.target)), 44u) << "the file it names holds the render";
  }
  EXPECT_EQ(Others({"songs", "link.wav", "chain.wav"}), std::vector<std::string>{});
  std::vector<std::string> in_songs;
  for (const auto& e : fs::directory_iterator(At("songs")))
    in_songs.push_back(e.path().filename().string());
  std::sort(in_songs.begin(), in_songs.end());
  EXPECT_EQ(in_songs, (std::vector<std::string>{"dangling.wav", "new.wav", "take.wav"}))
      << "no temporary left";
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

// Every signal that ends a process, from outside (the list the editor's
// rescue takes too) or as a fault: the temporary goes, the earlier output
// stays, and the process ends by the signal as it would have.
TEST_F(Hostile, ASignalRemovesTheTemporaryAndKeepsTheOutput) {
  qm_test::WriteFile(At("long.vgm"), render_test::LongVgm(4 * 3600));
  std::vector<int> signals(pc::StopSignals().begin(), pc::StopSignals().end());
  signals.insert(signals.end(), pc::FaultSignals().begin(), pc::FaultSignals().end());
  ASSERT_GT(signals.size(), 20u) << "the real-time signals too";
  const std::span<const int> faults = pc::FaultSignals();
  // A sanitizer's report of a fault sent here is expected: it goes beside the
  // test, not where scripts/test.sh looks for findings.
  const qm_test::TempDir reports;
  std::string expected_reports;
  for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* set = std::getenv(name);
    expected_reports += std::string(name) + "='" + (set != nullptr ? set : "") +
                        ":log_path=" + (reports.path() / "expected-report").string() +
                        "'; export " + name + ";";
  }
  for (const int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    std::ofstream(At("out.wav")) << "previous";
    const bool fault = std::find(faults.begin(), faults.end(), sig) != faults.end();
    const pid_t pid = render_test::StartQuavermill(
        {"render", At("long.vgm").string(), "-o", At("out.wav").string()}, out_dir_.path(),
        "ulimit -c 0;" + (fault ? expected_reports : std::string()));
    ASSERT_GT(pid, 0);
    // Wait for the temporary to appear, then send the signal.
    bool started = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(started = !Others({"long.vgm", "out.wav"}).empty()) &&
           std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(started) << "a temporary beside the output";
    kill(pid, sig);
    const Outcome o = render_test::WaitQuavermill(pid, out_dir_.path());
    if (!fault) {
      EXPECT_EQ(o.signal, sig) << "ends by the signal, as without the handler";
    } else {
      // A fault goes on to the handler it had: its default action, or a
      // sanitizer's report, which exits with a code of its own.
      EXPECT_TRUE(o.signal == sig || o.code > 0) << o.code << " " << o.signal;
    }
    EXPECT_EQ(Others({"long.vgm", "out.wav"}), std::vector<std::string>{});
    std::ifstream in(At("out.wav"));
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "previous");
    for (const std::string& left : Others({"long.vgm", "out.wav"}))
      fs::remove(At(left));
  }
}

// A CPU time limit of equal soft and hard values (`ulimit -t`) would end
// the render by SIGKILL, which no handler sees: SIGXCPU comes a second
// before it and removes the temporary.
TEST_F(Hostile, ACpuTimeLimitRemovesTheTemporary) {
  qm_test::WriteFile(At("long.vgm"), render_test::LongVgm(4 * 3600));
  const Outcome o =
      Render({At("long.vgm").string(), "-o", At("out.flac").string()}, "ulimit -c 0; ulimit -t 2;");
  EXPECT_EQ(o.signal, SIGXCPU);
  EXPECT_EQ(Others({"long.vgm"}), std::vector<std::string>{});
}

// With its standard output closed (`quavermill render ... | true`) the
// render still writes its file and exits by its own codes; its help, which
// is all it has to say, fails with a message.
TEST_F(Hostile, AClosedStandardOutputEndsNothing) {
  const Outcome rendered = render_test::RunQuavermillIntoClosedPipe(
      {"render", kPitch.string(), "-o", At("a.wav").string()}, out_dir_.path());
  EXPECT_EQ(rendered.signal, 0) << "not killed by SIGPIPE";
  EXPECT_EQ(rendered.code, 0) << rendered.err;
  EXPECT_GT(fs::file_size(At("a.wav")), 44u);
  const Outcome missing = render_test::RunQuavermillIntoClosedPipe(
      {"vgm", At("missing.qvm").string(), "-o", At("a.vgm").string()}, out_dir_.path());
  EXPECT_EQ(missing.signal, 0);
  EXPECT_EQ(missing.code, 1) << "a file it cannot read is still its failure";
  for (const char* command : {"render", "vgm"}) {
    const Outcome help =
        render_test::RunQuavermillIntoClosedPipe({command, "--help"}, out_dir_.path());
    EXPECT_EQ(help.signal, 0) << command;
    EXPECT_EQ(help.code, 1) << command;
    EXPECT_NE(help.err.find("cannot write"), std::string::npos) << help.err;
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
