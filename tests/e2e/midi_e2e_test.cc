// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI with the real program in tmux, through a private JACK server on its
// dummy driver: --midi list, notes and a chord from a JACK client into the
// pattern editor's grid through the virtual port, a named port that goes
// away while the program runs (it runs on, and says so once, after the
// terminal is given back), and the one line where there is no MIDI system.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/jack_rig.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::TmuxSession;

class MidiInTmux : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(jack_.Start(&why)) << why;
    options_.cwd = tmux_.Directory();
    options_.env["JACK_DEFAULT_SERVER"] = std::getenv("JACK_DEFAULT_SERVER");
  }
  // Waits until a port of that name is on the server.
  static bool PortAppears(const std::string& name) {
    jack_client_t* probe = jack_client_open("probe", JackNoStartServer, nullptr);
    if (probe == nullptr) return false;
    const auto give_up = Clock::now() + 20s;
    bool found = false;
    while (!found && Clock::now() < give_up) {
      found = jack_port_by_name(probe, name.c_str()) != nullptr;
      if (!found) std::this_thread::sleep_for(10ms);
    }
    jack_client_close(probe);
    return found;
  }
  std::vector<std::string> Command(std::vector<std::string> more) {
    std::vector<std::string> c = {QM_EDITOR_PATH, "--no-audio"};
    c.insert(c.end(), more.begin(), more.end());
    return c;
  }
  qm_test::JackServer jack_;
  TmuxSession tmux_;
  e2e::SessionOptions options_;
};

TEST_F(MidiInTmux, ListsThePorts) {
  std::string why;
  qm_test::JackMidiSender keys;
  ASSERT_TRUE(keys.Open("stage piano", &why)) << why;
  const e2e::RunResult r = e2e::RunCommand({QM_EDITOR_PATH, "--midi", "list"});
  EXPECT_EQ(r.status, (e2e::ExitStatus{0, 0})) << r.err;
  EXPECT_EQ(r.out, "JACK MIDI ports:\n  0: stage piano:out\n");
}

TEST_F(MidiInTmux, NotesAndAChordFromAJackClientGoIntoTheGrid) {
  tmux_.Start(Command({}), options_);
  ASSERT_TRUE(tmux_.WaitForText("(F1=Help)"));
  ASSERT_TRUE(PortAppears("Quavermill:Quavermill"));
  std::string why;
  qm_test::JackMidiSender keys;
  ASSERT_TRUE(keys.Open("keys", &why)) << why;
  ASSERT_TRUE(keys.Connect("Quavermill:Quavermill", &why)) << why;
  tmux_.SendKeys({"F2"});
  ASSERT_TRUE(tmux_.WaitForText("Chn9"));
  keys.Send({0x90, 69, 100, 69, 0});  // A-4, on and off in running status
  ASSERT_TRUE(tmux_.WaitForRow(4, "│00│A-4"));
  keys.Send({0x90, 60, 90, 64, 90, 67, 90});
  ASSERT_TRUE(tmux_.WaitForRow(5, "│01│C-4... E-4... G-4"));
  keys.Send({0x80, 60, 0, 64, 0, 67, 0});
  tmux_.SendText("z");  // the keyboard as ever: the cursor advanced once
  ASSERT_TRUE(tmux_.WaitForRow(6, "│02│C-2"));
  tmux_.SendKeys({"Escape"});
  tmux_.SendKeys({"M-x"});
  EXPECT_EQ(tmux_.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

TEST_F(MidiInTmux, ANamedPortThatGoesAwayLeavesTheProgramRunningAndIsSaidOnce) {
  std::string why;
  auto keys = std::make_unique<qm_test::JackMidiSender>();
  ASSERT_TRUE(keys->Open("usb keys", &why)) << why;
  tmux_.Start(Command({"--midi", "usb keys"}), options_);
  ASSERT_TRUE(tmux_.WaitForText("(F1=Help)"));
  ASSERT_TRUE(PortAppears("Quavermill:Quavermill"));
  tmux_.SendKeys({"F2"});
  ASSERT_TRUE(tmux_.WaitForText("Chn9"));
  keys->Send({0x90, 72, 1});
  ASSERT_TRUE(tmux_.WaitForRow(4, "│00│C-5"));
  keys.reset();  // unplugged
  // The program runs on: keys work, the screen answers.
  tmux_.SendText("x");
  ASSERT_TRUE(tmux_.WaitForRow(5, "│01│D-2"));
  EXPECT_EQ(tmux_.Capture()[23].find("went away"), std::string::npos) << "not over the picture";
  tmux_.SendKeys({"Escape"});
  tmux_.SendKeys({"M-x"});
  ASSERT_TRUE(tmux_.WaitForOutput("quavermill: the MIDI port \"usb keys:out\" went away"));
  int said = 0;
  for (const std::string& row : tmux_.CaptureHistory())
    if (row.find("went away") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
}

TEST(MidiWithoutASystemInTmux, OneLineSaysSoAfterTheTerminalIsBack) {
  TmuxSession tmux;
  e2e::SessionOptions options;
  options.cwd = tmux.Directory();
  options.env["JACK_DEFAULT_SERVER"] = "qm-no-such-server";
  tmux.Start({QM_EDITOR_PATH, "--no-audio"}, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitForOutput("quavermill: no MIDI input ("));
  int lines = 0;
  for (const std::string& row : tmux.CaptureHistory())
    if (row.find("MIDI") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
