// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo as a person meets them in a terminal: four changes to an
// empty song (a note, a pasted column, a cleared pattern, a bank voice),
// each saved with F10; then Ctrl-Z from the selector, the editor and the
// menu, each state saved again and compared with the save made before that
// change; Ctrl-Y in the menu, a new change that ends the redo chain, and a
// load undone. Ctrl-Z reaches the program as 1Ah: the terminal host's raw
// mode keeps the terminal from suspending it. Then the rescue on a hang-up,
// which a song undone back to what was saved does not need.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/qvm_reader.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A bank of three sine voices in the session's directory, which the program
// looks in first.
void WriteBank(const fs::path& dir) {
  Bytes bank;
  for (const char* name : {"Sine 001  ", "Sine 002  ", "Sine 003  "}) {
    bank.insert(bank.end(), name, name + 10);
    bank.insert(bank.end(), {0x01, 0x21, 0x3F, 0x00, 0xF0, 0xF1, 0xFF, 0x05, 0x01, 0x00});
  }
  qm_test::WriteFile(dir / "ST.BNK", bank);
}

void StartIn(TmuxSession& tmux, const e2e::SessionOptions& options = {}) {
  e2e::SessionOptions in_dir = options;
  in_dir.cwd = tmux.Directory();
  WriteBank(tmux.Directory());
  tmux.Start({QM_EDITOR_PATH, "--no-audio"}, in_dir);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
}

const std::string kMenu = "Load .QVM song    F9";
const std::string kEditor = "[Pattern Edittor:]";
const std::string kSelector = "[Instrument selector:]";
const std::string kSaveBox = "[Save .QVM file:]";

// F10 from wherever the program is, the name, Enter; the file's bytes once
// the dialog has closed on the menu.
Bytes SaveAs(TmuxSession& tmux, const std::string& name) {
  tmux.SendKeys({"F10"});
  EXPECT_TRUE(tmux.WaitForText(kSaveBox));
  tmux.SendText(name);
  tmux.SendKeys({"Enter"});
  const fs::path file = tmux.Directory() / (name + ".QVM");
  // The rename puts the file there whole.
  EXPECT_TRUE(e2e::WaitUntil([&] { return fs::exists(file); })) << name;
  EXPECT_TRUE(tmux.WaitForText(kMenu)) << "back in the menu after saving " << name;
  return fs::exists(file) ? qm_test::ReadFile(file) : Bytes{};
}

void OpenEditor(TmuxSession& tmux) {
  tmux.SendKeys({"F2"});
  ASSERT_TRUE(tmux.WaitForText(kEditor));
}

void LeaveEditor(TmuxSession& tmux) {
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kMenu));
}

// Row 0 of the grid with channels 1 and 2 as given.
std::string LineZero(const std::string& one, const std::string& two) {
  return "│00│" + one + " " + two + " ";
}
const std::string kEmpty = "......", kC2 = "C-2...", kD2 = "D-2...";
const std::string kSlotZeroSine = "│ 0│Sine 003  │";
const std::string kSlotZeroSilence = "│ 0│Silence   │";

TEST(UndoInATerminal, ChangesTakenBackOneByOneFromEveryScreenAndDoneAgain) {
  TmuxSession tmux;
  StartIn(tmux);
  std::vector<Bytes> saved;  // saved[k]: after change k
  saved.push_back(SaveAs(tmux, "S0"));

  // 1: a note.
  OpenEditor(tmux);
  tmux.SendText("z");
  ASSERT_TRUE(tmux.WaitForText(LineZero(kC2, kEmpty)));
  LeaveEditor(tmux);
  saved.push_back(SaveAs(tmux, "S1"));
  // 2: channel 1's column pasted into channel 2.
  OpenEditor(tmux);
  tmux.SendKeys({"Home", "M-l", "M-c", "Right", "Right", "M-p"});
  ASSERT_TRUE(tmux.WaitForText(LineZero(kC2, kC2)));
  LeaveEditor(tmux);
  saved.push_back(SaveAs(tmux, "S2"));
  // 3: the whole pattern cleared.
  OpenEditor(tmux);
  tmux.SendKeys({"M-t", "M-z"});
  ASSERT_TRUE(tmux.WaitForText(LineZero(kEmpty, kEmpty)));
  LeaveEditor(tmux);
  saved.push_back(SaveAs(tmux, "S3"));
  // 4: a bank voice into song voice 0.
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText(kSlotZeroSilence));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("[Voice:]"));
  tmux.SendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText(kSlotZeroSine));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kMenu));
  saved.push_back(SaveAs(tmux, "S4"));
  for (std::size_t k = 1; k < saved.size(); ++k) {
    ASSERT_FALSE(saved[k].empty()) << k;
    ASSERT_NE(saved[k], saved[k - 1]) << "change " << k << " changed the file";
  }

  // Back over 4 in the selector, which shows it.
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText(kSlotZeroSine));
  tmux.SendKeys({"C-z"});
  ASSERT_TRUE(tmux.WaitForText(kSlotZeroSilence));
  EXPECT_EQ(SaveAs(tmux, "U3"), saved[3]);
  // Back over 3 in the editor: the pattern comes back, the cursor on its
  // first changed cell (channel 1's note on line 0).
  OpenEditor(tmux);
  tmux.SendKeys({"End", "C-z"});
  ASSERT_TRUE(tmux.WaitForText(LineZero(kC2, kC2)));
  // (The cursor goes last in a frame.)
  EXPECT_TRUE(e2e::WaitUntil([&] {
    return tmux.Cursor() == e2e::CursorInfo{4, 4, true};
  })) << tmux.Cursor().x
      << "," << tmux.Cursor().y;
  EXPECT_EQ(SaveAs(tmux, "U2"), saved[2]);
  // Back over 2 and 1 in the menu.
  tmux.SendKeys({"C-z"});
  EXPECT_EQ(SaveAs(tmux, "U1"), saved[1]);
  tmux.SendKeys({"C-z"});
  EXPECT_EQ(SaveAs(tmux, "U0"), saved[0]);
  tmux.SendKeys({"C-z"});  // nothing left
  EXPECT_EQ(SaveAs(tmux, "V0"), saved[0]);

  // Ctrl-Y in the menu does the note again.
  tmux.SendKeys({"C-y"});
  EXPECT_EQ(SaveAs(tmux, "R1"), saved[1]);

  // A new change ends the redo chain: the paste does not come back.
  OpenEditor(tmux);
  tmux.SendKeys({"Home", "Home"});
  tmux.SendText("x");
  ASSERT_TRUE(tmux.WaitForText(LineZero(kD2, kEmpty)));
  LeaveEditor(tmux);
  const Bytes changed = SaveAs(tmux, "N1");
  tmux.SendKeys({"C-y"});
  EXPECT_EQ(SaveAs(tmux, "N2"), changed);

  // A load undone: S4 over the changed song, then Ctrl-Z.
  std::vector<std::string> songs;
  for (const auto& entry : fs::directory_iterator(tmux.Directory()))
    if (entry.path().extension() == ".QVM") songs.push_back(entry.path().filename().string());
  std::sort(songs.begin(), songs.end());
  const auto downs = std::find(songs.begin(), songs.end(), "S4.QVM") - songs.begin() + 1;
  tmux.SendKeys({"F9"});
  ASSERT_TRUE(tmux.WaitForText("s4       qvm"));
  for (long i = 0; i < downs; ++i)
    tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Song length   : 00"));
  EXPECT_EQ(SaveAs(tmux, "L4"), saved[4]);
  tmux.SendKeys({"C-z"});
  ASSERT_TRUE(tmux.WaitForText("Song length   : 01"));
  EXPECT_EQ(SaveAs(tmux, "L0"), changed);

  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0})) << "never suspended by Ctrl-Z";
}

// Three notes typed, some of them taken back, then the terminal hangs up:
// the rescue writes the song only when it differs from the one saved.
struct RescueCase {
  std::string name;
  int undos;
  int notes_left;  // in the rescued song; -1: no rescue file
};

class UndoAndRescue : public testing::TestWithParam<RescueCase> {};

TEST_P(UndoAndRescue, RescuesOnlyASongThatDiffersFromTheSavedOne) {
  const RescueCase& c = GetParam();
  TmuxSession tmux;
  const fs::path rescue_dir = tmux.Directory() / "state" / "quavermill";
  e2e::SessionOptions options;
  options.env["XDG_STATE_HOME"] = (tmux.Directory() / "state").string();
  StartIn(tmux, options);
  OpenEditor(tmux);
  tmux.SendText("zxc");  // C-2, D-2, E-2 on lines 0..2 of channel 1
  ASSERT_TRUE(tmux.WaitForText("│02│E-2..."));
  for (int i = 0; i < c.undos; ++i)
    tmux.SendKeys({"C-z"});
  // The grid as the undos leave it: the first line without a note.
  const int first_empty = 3 - c.undos;
  ASSERT_TRUE(tmux.WaitForText("│0" + std::to_string(first_empty) + "│" + kEmpty));
  const int pid = std::stoi(tmux.Format("#{pane_pid}"));
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  ASSERT_TRUE(tmux.WaitForExit().has_value());

  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(rescue_dir, error))
    files.push_back(entry.path());
  if (c.notes_left < 0) {
    EXPECT_TRUE(files.empty()) << "the song is the one saved: the empty song";
    return;
  }
  ASSERT_EQ(files.size(), 1u);
  const auto song = ReadQvm(qm_test::ReadFile(files.front()));
  for (int line = 0; line < 3; ++line)
    EXPECT_EQ(song->NoteAt(0, line, 1) != 0, line < c.notes_left) << line;
}

INSTANTIATE_TEST_SUITE_P(HangUps, UndoAndRescue,
                         testing::Values(RescueCase{"AllUndone", 3, -1},
                                         RescueCase{"OneNoteLeft", 2, 1},
                                         RescueCase{"NothingUndone", 0, 3}),
                         [](const testing::TestParamInfo<RescueCase>& c) { return c.param.name; });

}  // namespace
