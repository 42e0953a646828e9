// SPDX-License-Identifier: GPL-2.0-or-later
// The voice screens as a person meets them in a terminal: a bank voice into
// slot 0 (F3), the testing mode played from the keyboard, the song's name
// (F4); then saved and loaded, the voice and the name come back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;

// Slot 0 holding the third voice of the test's bank, as the selector lists it.
const std::string kSlotZero = "│ 0│Sine 003  │  │ 01 21 3F 00 F0 F1 FF 05 00 00 01 00 00 │";
const std::string kMenuOpen = "Qu│ Load .QVM song    F9 │aver";
// Row 12 of the main screen with nothing over it: every pop-up here covers it.
const std::string kRowTwelve =
    "ll  Quavermill  Quavermill  Quavermill  Quavermill  Quavermill  Quavermill  Quav";

bool PopUpGone(TmuxSession& tmux) {
  return tmux.WaitForRow(11, kRowTwelve);
}

// A bank of three sine voices in the session's directory, which the program
// looks in first.
void WriteBank(const TmuxSession& tmux) {
  std::vector<std::uint8_t> bank;
  for (const char* name : {"Sine 001  ", "Sine 002  ", "Sine 003  "}) {
    bank.insert(bank.end(), name, name + 10);
    bank.insert(bank.end(), {0x01, 0x21, 0x3F, 0x00, 0xF0, 0xF1, 0xFF, 0x05, 0x01, 0x00});
  }
  qm_test::WriteFile(tmux.Directory() / "ST.BNK", bank);
}

void StartIn(TmuxSession& tmux, const std::vector<std::string>& args = {}) {
  WriteBank(tmux);
  e2e::SessionOptions options;
  options.cwd = tmux.Directory();
  std::vector<std::string> command = {QM_EDITOR_PATH, "--no-audio"};
  command.insert(command.end(), args.begin(), args.end());
  tmux.Start(command, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
}

// F3, the bank list, Esc; Choose & Test with a few notes, Esc; F4, a new
// song name, Esc. Each step waits for the screen it leads to.
void FillTheSong(TmuxSession& tmux) {
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument selector:]"));
  EXPECT_TRUE(tmux.WaitForText("│ 0│Silence   │"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Voice:]"));
  EXPECT_TRUE(tmux.WaitForText("│ Sine 001   │"));
  tmux.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText(kSlotZero)) << "the chosen voice in slot 0";
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(1, kMenuOpen));

  // Editting, Choose & Test: the bank list opens where it was left.
  tmux.SendKeys({"Right", "Right", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Voice:]"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("│ Current voice : Sine 003"));
  EXPECT_TRUE(tmux.WaitForText("│ Cycle toggle  : Off"));
  tmux.SendKeys({"M-c"});
  EXPECT_TRUE(tmux.WaitForText("│ Cycle toggle  : On "));
  tmux.SendText("zxc]q");
  EXPECT_TRUE(tmux.WaitForRow(23, "         Edit octave  : 3"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(PopUpGone(tmux));
  EXPECT_TRUE(tmux.WaitForText("│ Choose & Test       │"));
  tmux.SendKeys({"Escape"});  // to the Quit menu
  ASSERT_TRUE(tmux.WaitForText("│ Quit now   Alt-X │"));

  tmux.SendKeys({"F4"});
  ASSERT_TRUE(tmux.WaitForText("[Edit songname / composer:]"));
  EXPECT_TRUE(tmux.WaitForText("│ Songname : Quavermill "));
  for (int i = 0; i < 10; ++i)
    tmux.SendKeys({"BSpace"});
  tmux.SendText("E2E tune");
  ASSERT_TRUE(tmux.WaitForText("│ Songname : E2E tune "));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(PopUpGone(tmux));
}

// The song in memory has the voice in slot 0 and the name.
void ExpectTheSong(TmuxSession& tmux) {
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument selector:]"));
  EXPECT_TRUE(tmux.WaitForText(kSlotZero));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(PopUpGone(tmux));
  tmux.SendKeys({"F4"});
  EXPECT_TRUE(tmux.WaitForText("│ Songname : E2E tune "));
  EXPECT_TRUE(tmux.WaitForText("│ Composer : Kestrelix "));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(PopUpGone(tmux));
}

TEST(VoicesInATerminal, PickAVoiceTestItAndNameTheSong) {
  TmuxSession tmux;
  StartIn(tmux);
  FillTheSong(tmux);
  ExpectTheSong(tmux);
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

// Needs the save dialog (F10) and the song reader, which come with the song
// files; enable it when they are in.
TEST(VoicesInATerminal, TheVoiceAndTheNameComeBackFromTheSongFile) {
  TmuxSession tmux;
  StartIn(tmux);
  FillTheSong(tmux);
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("[Save .QVM file:]"));
  tmux.SendText("E2E");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(PopUpGone(tmux));
  // The screen can show before the file is renamed into place: the machine
  // is let go during file calls.
  ASSERT_TRUE(
      e2e::WaitUntil([&] { return std::filesystem::exists(tmux.Directory() / "E2E.QVM"); }));
  tmux.SendKeys({"M-x"});
  ASSERT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));

  // Loaded from the command line into a fresh program.
  TmuxSession again;
  std::filesystem::copy_file(tmux.Directory() / "E2E.QVM", again.Directory() / "E2E.QVM");
  StartIn(again, {"E2E.QVM"});
  ExpectTheSong(again);
  again.SendKeys({"M-x"});
  EXPECT_EQ(again.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

}  // namespace
