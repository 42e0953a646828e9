// SPDX-License-Identifier: GPL-2.0-or-later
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

#include "tests/e2e/relocated_bank.h"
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

TEST_P(InstalledProgram, FindsTheBankAndTheDemoOfItsOwnPrefix) {
  const InstallCase& c = GetParam();
  const qm_test::TempDir scratch;
  const fs::path prefix = scratch.path() / c.prefix;
  ASSERT_NO_FATAL_FAILURE(Install(prefix));
  const fs::path data = prefix / "share" / "quavermill";
  ASSERT_TRUE(fs::is_regular_file(data / "DEMO.QVM"));
  ASSERT_NO_FATAL_FAILURE(e2e::WriteOneVoiceBank(data / "ST.BNK", c.voice));

  fs::path program = prefix / "bin" / "quavermill";
  if (c.through_a_symlink) {
    fs::create_directory(scratch.path() / "links");
    fs::create_symlink(program, scratch.path() / "links" / "quavermill");
    program = scratch.path() / "links" / "quavermill";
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

  e2e::ExpectTheBankListShows(program, c.voice);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, InstalledProgram,
                         testing::Values(InstallCase{"one", "Prefix one", false},
                                         InstallCase{"two/deeper", "Prefix two", true}),
                         [](const testing::TestParamInfo<InstallCase>& i) {
                           return i.param.through_a_symlink ? "Two" : "One";
                         });

}  // namespace
