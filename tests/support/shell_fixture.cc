// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/shell_fixture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "formats/voice_bank.h"
#include "platform/keyboard.h"
#include "shell/command_key.h"
#include "shell/dispatch.h"
#include "shell/startup.h"
#include "tui/console.h"

namespace qm_test {
namespace {

std::mutex log_mutex;
std::vector<int> screen_log;

void Log(int id) {
  std::lock_guard lock(log_mutex);
  screen_log.push_back(id);
}

template <int kId>
void StandIn() {
  Log(kId);
  if (ReadKey() == 0) {
    ReadCommandKey();
  } else {
    NextScreen = kNoScreen;
  }
}

}  // namespace

std::vector<std::uint8_t> BankRecord(const std::string& name,
                                     const std::array<std::uint8_t, 10>& rest) {
  std::vector<std::uint8_t> r(name.begin(), name.end());
  r.resize(10, ' ');
  r.insert(r.end(), rest.begin(), rest.end());
  return r;
}

std::vector<std::uint8_t> NumberedBank(int n) {
  std::vector<std::uint8_t> bytes;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Voice %03d ", i % 1000);
    std::array<std::uint8_t, 10> rest{};
    for (int k = 0; k < 10; ++k)
      rest[k] = static_cast<std::uint8_t>(i + k);
    const auto r = BankRecord(name, rest);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return bytes;
}

std::vector<int> ScreenLog() {
  std::lock_guard lock(log_mutex);
  return screen_log;
}

void ClearScreenLog() {
  std::lock_guard lock(log_mutex);
  screen_log.clear();
}

ScreenEntries StandInScreens() {
  ScreenEntries e;
  e.RunPatternEditor = StandIn<2>;
  e.SelectSongVoices = StandIn<3>;
  e.EditSongInfo = StandIn<4>;
  e.RunTraceMode = StandIn<7>;
  e.LoadSongDialog = StandIn<9>;
  e.SaveSongDialog = StandIn<10>;
  e.EditVoice = StandIn<13>;
  e.ImportMusDialog = StandIn<kImportLog>;
  e.TestVoices = StandIn<kTestVoicesLog>;
  e.ShowHelp = StandIn<kHelpLog>;
  return e;
}

void ShellTest::SetUp() {
  ClearScreenLog();
  SetScreenEntries(StandInScreens());
  UseBank(NumberedBank(3));
}

void ShellTest::TearDown() {
  if (!host_.Finished()) host_.Stop();
  SetScreenEntries({});
  SetVoiceBankSearch({});
}

void ShellTest::UseBank(const std::vector<std::uint8_t>& bytes) {
  WriteFile(dir_.path() / "ST.BNK", bytes);
  VoiceBankSearch search;
  search.places = {{(dir_.path() / "ST.BNK").string(), true}};
  SetVoiceBankSearch(search);
}

void ShellTest::StartProgram() {
  host_.Start(QuavermillMain);
  ASSERT_TRUE(host_.WaitForKeyWait());
}

}  // namespace qm_test
