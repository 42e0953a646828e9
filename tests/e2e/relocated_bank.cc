// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/relocated_bank.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace e2e {

void WriteOneVoiceBank(const std::filesystem::path& path, const std::string& name) {
  ASSERT_EQ(name.size(), 10u) << name;
  std::vector<std::uint8_t> bank(name.begin(), name.end());
  bank.insert(bank.end(), {0x01, 0x21, 0x3F, 0x00, 0xF0, 0xF1, 0xFF, 0x05, 0x01, 0x00});
  qm_test::WriteFile(path, bank);
}

void ExpectTheBankListShows(const std::filesystem::path& program, const std::string& voice) {
  TmuxSession tmux;
  const std::filesystem::path empty = tmux.Directory() / "empty";
  std::filesystem::create_directory(empty);
  SessionOptions options;
  options.cwd = empty;
  tmux.StartWatched({program.string(), "--no-audio"}, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument selector:]"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Voice:]"));
  EXPECT_TRUE(tmux.WaitForText("│ " + voice + " │"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument selector:]"));
  tmux.SendKeys({"Escape"});
  // Row 12 of the main screen with nothing over it.
  ASSERT_TRUE(tmux.WaitForRow(11, "ll  Quavermill  Quavermill  Quavermill"));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(10s), 0);
  EXPECT_TRUE(std::filesystem::is_empty(empty))
      << "the program wrote into the directory it started in";
}

}  // namespace e2e
