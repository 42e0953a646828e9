// An install finds its data wherever it is put: `cmake --install --prefix`
// into two prefixes of a scratch directory, each program started in an empty
// directory, once through a symlink from elsewhere. Each prefix's ST.BNK is
// replaced by a bank of one voice named after the prefix, so the voice the
// bank list shows says which bank the program read (a bank installed on the
// machine cannot pass for it).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct InstallCase {
  const char* prefix;      // under the scratch directory
  const char* voice;       // the one voice of its bank, 10 characters
  bool through_a_symlink;  // started as scratch/links/quavermill
  friend void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.prefix; }
};

class InstalledProgram : public testing::TestWithParam<InstallCase> {};

void Install(const fs::path& prefix) {
  const e2e::RunResult result =
      e2e::RunCommand({QM_CMAKE_COMMAND, "--install", QM_BUILD_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(result.status, (e2e::ExitStatus{0, 0})) << result.out << result.err;
}

void WriteOneVoiceBank(const fs::path& path, const std::string& name) {
  std::vector<std::uint8_t> bank(name.begin(), name.end());
  bank.insert(bank.end(), {0x01, 0x21, 0x3F, 0x00, 0xF0, 0xF1, 0xFF, 0x05, 0x01, 0x00});
  ASSERT_EQ(bank.size(), 20u);
  qm_test::WriteFile(path, bank);
}

TEST_P(InstalledProgram, FindsTheBankAndTheDemoOfItsOwnPrefix) {
  const InstallCase& c = GetParam();
  e2e::TmuxSession tmux;
  const fs::path prefix = tmux.Directory() / c.prefix;
  ASSERT_NO_FATAL_FAILURE(Install(prefix));
  const fs::path data = prefix / "share" / "quavermill";
  ASSERT_TRUE(fs::is_regular_file(data / "DEMO.QVM"));
  ASSERT_NO_FATAL_FAILURE(WriteOneVoiceBank(data / "ST.BNK", c.voice));

  fs::path program = prefix / "bin" / "quavermill";
  if (c.through_a_symlink) {
    fs::create_directory(tmux.Directory() / "links");
    fs::create_symlink(program, tmux.Directory() / "links" / "quavermill");
    program = tmux.Directory() / "links" / "quavermill";
  }

  // The help names the install's own places, whichever way it was started.
  const e2e::RunResult help = e2e::RunCommand({program.string(), "--help"});
  EXPECT_NE(help.out.find("ST.BNK in the current directory\n                     " +
                          (prefix / "bin" / "ST.BNK").string() + "\n                     " +
                          (data / "ST.BNK").string() + "\n"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("the demo song, " + (data / "DEMO.QVM").string()), std::string::npos)
      << help.out;

  const fs::path empty = tmux.Directory() / "empty";
  fs::create_directory(empty);
  e2e::SessionOptions options;
  options.cwd = empty;
  tmux.StartWatched({program.string(), "--no-audio"}, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument selector:]"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Voice:]"));
  EXPECT_TRUE(tmux.WaitForText("│ " + std::string(c.voice) + " │"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument selector:]"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(11, "ll  Quavermill  Quavermill  Quavermill"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(10s), 0);
  EXPECT_TRUE(fs::is_empty(empty)) << "the program wrote into the directory it started in";
}

INSTANTIATE_TEST_SUITE_P(Prefixes, InstalledProgram,
                         testing::Values(InstallCase{"one", "Prefix one", false},
                                         InstallCase{"two/deeper", "Prefix two", true}),
                         [](const testing::TestParamInfo<InstallCase>& i) {
                           return i.param.through_a_symlink ? "Two" : "One";
                         });

}  // namespace
