// SPDX-License-Identifier: GPL-2.0-or-later
// The real program (start-up, menu, shutdown) on the headless host, for the
// tests of every screen: a voice bank writer, stand-in screens that log that
// they ran, and a fixture that starts the program in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "platform/machine_lock.h"
#include "shell/screen_entries.h"
#include "tests/support/temp_dir.h"

namespace qm_test {

// One 20-byte ST.BNK record: the 10 name bytes as given (padded with blanks),
// then bytes 10..19.
std::vector<std::uint8_t> BankRecord(const std::string& name,
                                     const std::array<std::uint8_t, 10>& rest);
// n records named "Voice 001 ".."Voice nnn ", byte 10 + k = i + k.
std::vector<std::uint8_t> NumberedBank(int n);

// The stand-in screens log their id and read one key: an extended key goes
// through ReadCommandKey (so its hot key leads on), any other key returns to
// the menu. Ids: the NextScreen values, 100 import, 101 voice testing,
// 102 help. The command-line song is left empty: no song.
inline constexpr int kImportLog = 100, kTestVoicesLog = 101, kHelpLog = 102;
std::vector<int> ScreenLog();
void ClearScreenLog();
ScreenEntries StandInScreens();

// Runs f under the machine lock: the program's globals are read and written
// only while the program waits for a key.
template <typename F>
auto Peek(F&& f) {
  pc::MachineLock lock;
  return f();
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes dir/ST.BNK and makes it the only place the bank is looked for.
  void UseBank(const std::vector<std::uint8_t>& bytes);
  // Starts the program and waits for the menu's first key read.
  void StartProgram();
  // Types the keys and waits for the next key read.
  void Press(std::initializer_list<std::string_view> keys) { host_.Press(keys); }

  TempDir dir_;
  pc::HeadlessHost host_;
};

}  // namespace qm_test
