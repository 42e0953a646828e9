// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI through a real JACK server (its dummy driver) into the key queue and
// the screens that play notes: the virtual port and a named one, notes in
// order with running status and garbage between them, a port that goes
// away (said once) and comes back, no MIDI system at all.
#include "host/midi_input.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/song.h"
#include "patterns/pattern_editor.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "shell/screen_entries.h"
#include "shell/start_values.h"
#include "tests/support/jack_rig.h"
#include "tests/voices/voice_screen_fixture.h"

namespace host {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the MIDI thread queued, read as the foreground reads it, until
// `count` notes came (or the time went by).
std::vector<pc::MidiNote> ReadNotes(std::size_t count,
                                    std::chrono::milliseconds wait = std::chrono::seconds(10)) {
  std::vector<pc::MidiNote> notes;
  pc::MachineLock machine;  // ReadInput lets go of it while it waits
  const auto give_up = Clock::now() + wait;
  while (notes.size() < count && Clock::now() < give_up) {
    const pc::InputEvent e = pc::ReadInput(Clock::now() + 100ms);
    if (e.kind == pc::InputEvent::Kind::kMidi) notes.push_back(e.midi);
  }
  return notes;
}

std::string Notes(const std::vector<pc::MidiNote>& notes) {
  std::string s;
  for (const pc::MidiNote& n : notes)
    s += (n.on ? "on " : "off ") + std::to_string(n.channel) + "/" + std::to_string(n.note) + "/" +
         std::to_string(n.velocity) + " ";
  return s;
}

// A stream that a watcher thread writes while the test reads it.
class Messages {
 public:
  Messages() : file_(tmpfile()) {}
  ~Messages() { fclose(file_); }
  std::FILE* File() { return file_; }
  std::string Text() {
    fflush(file_);
    std::string text;
    rewind(file_);
    char buffer[256];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, file_))
      text.append(buffer, n);
    fseek(file_, 0, SEEK_END);
    return text;
  }

 private:
  std::FILE* file_;
};

class MidiThroughJack : public testing::Test {
 protected:
  void SetUp() override {
    pc::PowerOn();
    std::string why;
    ASSERT_TRUE(jack_.Start(&why)) << why;
  }
  qm_test::JackServer jack_;
};

TEST_F(MidiThroughJack, TheVirtualPortQueuesNotesInOrderThroughRunningStatusAndGarbage) {
  std::string why;
  const auto midi = MidiInput::Open("", nullptr, &why);
  ASSERT_TRUE(midi) << why;
  EXPECT_EQ(midi->Description(), "JACK virtual port Quavermill");
  qm_test::JackMidiSender keys;
  ASSERT_TRUE(keys.Open("keys", &why)) << why;
  ASSERT_TRUE(keys.Connect("Quavermill:Quavermill", &why)) << why;
  keys.Send({0x90, 60, 100});
  keys.Send({64, 90});   // running status, in an event of its own
  keys.Send({60});       // half a message ...
  keys.Send({0xF8, 0});  // ... completed around a clock byte: velocity 0, off
  keys.Send({0xB0, 7, 100, 0x99, 36, 127, 0x89, 36, 0});
  keys.Send({0x12, 0x34});  // still running status: a note-off on channel 9
  keys.Send({0xF0, 0x7E, 0x01, 0xF7});
  keys.Send({0x56, 0x78});  // after system exclusive no status: dropped
  keys.Send({0x80, 0x12, 0x40});
  const std::vector<pc::MidiNote> notes = ReadNotes(7);
  EXPECT_EQ(Notes(notes),
            "on 0/60/100 on 0/64/90 off 0/60/0 on 9/36/127 off 9/36/0 off 9/18/0 off 0/18/0 ");
  for (std::size_t i = 1; i < notes.size(); ++i)
    EXPECT_LE(notes[i - 1].arrived, notes[i].arrived);
}

TEST_F(MidiThroughJack, ANamedPortThatGoesAwayIsSaidOnceAndComesBack) {
  std::string why;
  qm_test::JackMidiSender keys;
  ASSERT_TRUE(keys.Open("usb keys", &why)) << why;
  Messages messages;
  // A part of the name that only one port holds.
  const auto midi = MidiInput::Open("usb k", messages.File(), &why);
  ASSERT_TRUE(midi) << why;
  EXPECT_EQ(midi->Description(), "JACK port usb keys:out");
  keys.Send({0x90, 61, 1});
  EXPECT_EQ(Notes(ReadNotes(1)), "on 0/61/1 ");
  keys.Close();
  auto give_up = Clock::now() + 20s;
  while (messages.Text().empty() && Clock::now() < give_up)
    std::this_thread::sleep_for(10ms);
  const std::string said =
      "quavermill: the MIDI port \"usb keys:out\" went away; the program runs on without it "
      "until it comes back\n";
  EXPECT_EQ(messages.Text(), said);
  // It comes back under its name: the input connects again by itself, and
  // a second going away is not said again.
  qm_test::JackMidiSender again;
  ASSERT_TRUE(again.Open("usb keys", &why)) << why;
  give_up = Clock::now() + 20s;
  std::vector<pc::MidiNote> notes;
  while (notes.empty() && Clock::now() < give_up) {
    again.Send({0x90, 62, 2});
    notes = ReadNotes(1, 300ms);
  }
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0].note, 62);
  EXPECT_TRUE(midi->Connected());
  again.Close();
  // Gone again (a port back under the same name before the watcher looked
  // would be taken for the one it had).
  while (midi->Connected() && Clock::now() < give_up)
    std::this_thread::sleep_for(10ms);
  ASSERT_FALSE(midi->Connected());
  qm_test::JackMidiSender third;
  ASSERT_TRUE(third.Open("usb keys", &why)) << why;
  give_up = Clock::now() + 20s;
  notes.clear();
  while (notes.empty() && Clock::now() < give_up) {
    third.Send({0x90, 63, 3});
    notes = ReadNotes(1, 300ms);
  }
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(messages.Text(), said);
}

TEST_F(MidiThroughJack, PortsAreListedAndFoundByNumberOrNameOrNotAtAll) {
  std::string why;
  qm_test::JackMidiSender a, b;
  ASSERT_TRUE(a.Open("piano", &why)) << why;
  ASSERT_TRUE(b.Open("pads", &why)) << why;
  MidiPorts ports;
  ASSERT_TRUE(ListMidiPorts(&ports, &why)) << why;
  EXPECT_EQ(ports.system, "JACK");
  ASSERT_EQ(ports.names.size(), 2u);
  const auto by_number = MidiInput::Open("1", nullptr, &why);
  ASSERT_TRUE(by_number) << why;
  EXPECT_EQ(by_number->Description(), "JACK port " + ports.names[1]);
  const struct {
    const char* port;
    const char* why;
  } refused[] = {
      {"2", "no MIDI port number 2"},
      {"organ", "no MIDI port \"organ\""},
      {"p", "more than one MIDI port is named \"p\""},
  };
  for (const auto& r : refused) {
    why.clear();
    EXPECT_FALSE(MidiInput::Open(r.port, nullptr, &why)) << r.port;
    EXPECT_EQ(why, r.why);
  }
}

TEST(MidiWithoutASystem, SaysWhyAndOpensNothing) {
  setenv("JACK_DEFAULT_SERVER", "qm-no-such-server", 1);
  std::string why;
  MidiPorts ports;
  EXPECT_FALSE(ListMidiPorts(&ports, &why));
  EXPECT_NE(why.find("no JACK server runs"), std::string::npos) << why;
  why.clear();
  EXPECT_FALSE(MidiInput::Open("", nullptr, &why));
  EXPECT_NE(why.find("no JACK server runs"), std::string::npos) << why;
}

// --- into the screens -----------------------------------------------------

class ScreensThroughJack : public voices_test::VoiceScreenTest {
 protected:
  void SetUp() override {
    VoiceScreenTest::SetUp();
    std::string why;
    ASSERT_TRUE(jack_.Start(&why)) << why;
    midi_ = MidiInput::Open("", nullptr, &why);
    ASSERT_TRUE(midi_) << why;
    ASSERT_TRUE(keys_.Open("keys", &why)) << why;
    ASSERT_TRUE(keys_.Connect("Quavermill:Quavermill", &why)) << why;
  }
  void TearDown() override {
    keys_.Close();
    midi_.reset();
    VoiceScreenTest::TearDown();
  }
  // Sends and waits until the program has taken what came: its writes or
  // cells change, so wait for the condition.
  template <class Done>
  bool SendUntil(std::vector<std::uint8_t> bytes, Done done) {
    keys_.Send(std::move(bytes));
    const auto give_up = Clock::now() + 10s;
    while (Clock::now() < give_up) {
      if (host_.WaitForKeyWait() && done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  qm_test::JackServer jack_;
  std::unique_ptr<MidiInput> midi_;
  qm_test::JackMidiSender keys_;
};

TEST_F(ScreensThroughJack, TheTestingModePlaysAndReleasesNotesFromTheKeyboard) {
  StartProgram();
  OpenTestingMode();
  Press({"Enter"});
  host_.EnablePortLog(true);
  host_.ClearPortLog();
  const NoteFrequency f = NoteFrequencies[49];
  const std::vector<voices_test::RegisterWrite> on = {
      {0xB0, 0}, {0xA0, f.a0}, {0xB0, static_cast<std::uint8_t>(f.b0 | 0x20)}};
  ASSERT_TRUE(SendUntil({0x90, 60, 100}, [&] { return Writes().size() >= 3; }));
  EXPECT_EQ(Writes(), on);
  host_.ClearPortLog();
  ASSERT_TRUE(SendUntil({60, 0}, [&] { return !Writes().empty(); }));  // running status, velocity 0
  EXPECT_EQ(Writes(), (std::vector<voices_test::RegisterWrite>{{0xB0, f.b0}}));
}

TEST_F(ScreensThroughJack, TheEditorEntersNotesAndAChordFromTheKeyboard) {
  ScreenEntries screens = Screens();
  screens.RunPatternEditor = RunPatternEditor;
  SetScreenEntries(screens);
  StartProgram();
  Press({"F2"});
  auto note = [](int line, int c) { return qm_test::Peek([=] { return NoteAt(0, line, c); }); };
  ASSERT_TRUE(SendUntil({0x90, 72, 100, 0x80, 72, 0}, [&] { return note(0, 1) != 0; }));
  EXPECT_EQ(note(0, 1), 61);  // C-5
  // Three keys in one cycle: a chord on line 1, channels 1 to 3.
  ASSERT_TRUE(SendUntil({0x90, 60, 90, 64, 90, 67, 90}, [&] { return note(1, 3) != 0; }));
  EXPECT_EQ(note(1, 1) * 10000 + note(1, 2) * 100 + note(1, 3), 49 * 10000 + 53 * 100 + 56);
  EXPECT_EQ(qm_test::Peek([] { return EditTopLine + EditCursorRow; }), 2);
  EXPECT_EQ(host_.Text(5, 6, 3) + host_.Text(12, 6, 3) + host_.Text(19, 6, 3), "C-4E-4G-4");
}

}  // namespace
}  // namespace host
