// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/headless_host.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/pit.h"

namespace {

TEST(Keyboard, AnExtendedKeyArrivesAsZeroThenItsScanCode) {
  pc::PowerOn();
  pc::PushKey(pc::PcKey::Char('a'));
  pc::PushKey(pc::PcKey::Extended(0x3C));
  pc::PushKey(pc::PcKey::Char(13));
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_EQ(pc::ReadKey(), 0);
  EXPECT_TRUE(pc::KeyPressed());  // the scan code is still waiting
  EXPECT_EQ(pc::ReadKey(), 0x3C);
  EXPECT_EQ(pc::ReadKey(), 13);
  EXPECT_FALSE(pc::KeyPressed());
}

TEST(Keyboard, AFullQueueDropsTheNewKey) {
  pc::PowerOn();
  for (int i = 0; i < 300; ++i)
    pc::PushKey(pc::PcKey::Char(static_cast<std::uint8_t>(i % 200 + 1)));
  int read = 0;
  while (pc::KeyPressed()) {
    EXPECT_EQ(pc::ReadKey(), read % 200 + 1);
    ++read;
  }
  EXPECT_EQ(read, 256);
}

TEST(Keyboard, ReadKeyLetsTheTickRunWhileItWaits) {
  pc::HeadlessHost host;
  std::atomic<int> keys = 0;
  host.Start([&] {
    for (;;) {
      pc::ReadKey();
      ++keys;
    }
  });
  ASSERT_TRUE(host.WaitForKeyWait());
  // RunTicks takes the machine lock: it gets it only because ReadKey let go.
  static std::atomic<int> ticks = 0;
  ticks = 0;
  pc::SetIntVec(pc::kTimerTickVector, [] { ++ticks; });
  host.RunTicks(3);
  EXPECT_EQ(ticks, 3);
  host.Press({"x", "F2"});
  EXPECT_EQ(keys, 3);  // 'x', then 0 and the scan code
  EXPECT_TRUE(host.Stop().stopped);
}

TEST(KeyNames, NamesGiveThePcKeys) {
  struct Case {
    const char* name;
    pc::PcKey key;
  } cases[] = {
      {"z", pc::PcKey::Char('z')},          {"[", pc::PcKey::Char('[')},
      {"Enter", pc::PcKey::Char(13)},       {"Esc", pc::PcKey::Char(27)},
      {"Backspace", pc::PcKey::Char(8)},    {"Tab", pc::PcKey::Char(9)},
      {"F1", pc::PcKey::Extended(0x3B)},    {"F10", pc::PcKey::Extended(0x44)},
      {"#F3", pc::PcKey::Extended(0x56)},   {"#F6", pc::PcKey::Extended(0x59)},
      {"Alt-X", pc::PcKey::Extended(0x2D)}, {"Alt-B", pc::PcKey::Extended(0x30)},
      {"Alt-E", pc::PcKey::Extended(0x12)}, {"Alt-L", pc::PcKey::Extended(0x26)},
      {"Alt-T", pc::PcKey::Extended(0x14)}, {"Alt-U", pc::PcKey::Extended(0x16)},
      {"Alt-C", pc::PcKey::Extended(0x2E)}, {"Alt-P", pc::PcKey::Extended(0x19)},
      {"Alt-O", pc::PcKey::Extended(0x18)}, {"Alt-Z", pc::PcKey::Extended(0x2C)},
      {"Alt-1", pc::PcKey::Extended(0x78)}, {"Alt-9", pc::PcKey::Extended(0x80)},
      {"Up", pc::PcKey::Extended(0x48)},    {"PgDn", pc::PcKey::Extended(0x51)},
      {"Home", pc::PcKey::Extended(0x47)},  {"Del", pc::PcKey::Extended(0x53)},
      {"Ctrl-C", pc::PcKey::Char(3)},
  };
  for (const Case& c : cases) {
    const auto key = pc::KeyFromName(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
    EXPECT_EQ(pc::KeyName(c.key), c.name);
  }
  EXPECT_FALSE(pc::KeyFromName("F11").has_value());
  EXPECT_FALSE(pc::KeyFromName("Alt-").has_value());
  EXPECT_FALSE(pc::KeyFromName("Hyper-Q").has_value());
}

// The rest of the queue: the key that typed a character, releases, notes.
pc::MidiNote Note(bool on, std::uint8_t note) {
  return {on, 0, note, static_cast<std::uint8_t>(on ? 100 : 0), {}};
}

TEST(KeyboardEvents, ReadInputGivesEverythingInTheOrderItCame) {
  pc::PowerOn();
  const pc::KeySwitch z{0x2C, false};
  pc::PushKey(pc::PcKey::Char('z'), z, false);
  pc::PushMidiNote(Note(true, 60));
  pc::PushKey(pc::PcKey::Char('z'), z, true);
  pc::PushKeyUp(z);
  pc::PushKey(pc::PcKey::Extended(0x3B));
  pc::PushMidiNote(Note(false, 60));
  using Kind = pc::InputEvent::Kind;
  pc::InputEvent e = pc::ReadInput();
  EXPECT_EQ(e.kind, Kind::kKey);
  EXPECT_EQ(e.byte, 'z');
  EXPECT_EQ(e.key, z);
  EXPECT_FALSE(e.repeat);
  e = pc::ReadInput();
  EXPECT_EQ(e.kind, Kind::kMidi);
  EXPECT_EQ(e.midi, Note(true, 60));
  e = pc::ReadInput();
  EXPECT_EQ(e.kind, Kind::kKey);
  EXPECT_TRUE(e.repeat);
  e = pc::ReadInput();
  EXPECT_EQ(e.kind, Kind::kKeyUp);
  EXPECT_EQ(e.key, z);
  e = pc::ReadInput();  // an extended key: 0 here, its scan code from ReadKey
  EXPECT_EQ(e.kind, Kind::kKey);
  EXPECT_EQ(e.byte, 0);
  EXPECT_EQ(e.key, pc::KeySwitch{});  // the host did not say
  EXPECT_EQ(pc::ReadKey(), 0x3B);
  EXPECT_EQ(pc::ReadInput().midi, Note(false, 60));
  EXPECT_FALSE(pc::KeyPressed());
}

TEST(KeyboardEvents, ReadKeyAndKeyPressedPassOverReleasesAndNotes) {
  pc::PowerOn();
  pc::PushKeyUp({0x2C, false});
  pc::PushMidiNote(Note(true, 64));
  EXPECT_FALSE(pc::KeyPressed()) << "no key, only what the screens that read keys pass over";
  pc::PushMidiNote(Note(true, 64));
  pc::PushKey(pc::PcKey::Char('a'));
  pc::PushMidiNote(Note(false, 64));
  pc::PushKey(pc::PcKey::Char('b'));
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_EQ(pc::ReadKey(), 'b');
  EXPECT_FALSE(pc::KeyPressed());
}

TEST(KeyboardEvents, NotesLeaveRoomForKeys) {
  pc::PowerOn();
  for (int i = 0; i < 300; ++i)
    pc::PushMidiNote(Note(true, static_cast<std::uint8_t>(i % 128)));
  for (int i = 0; i < 40; ++i)
    pc::PushKey(pc::PcKey::Char(static_cast<std::uint8_t>('a' + i % 26)));
  int notes = 0, keys = 0;
  for (int i = 0; i < 256; ++i) {
    const pc::InputEvent e = pc::ReadInput(std::chrono::steady_clock::now());
    if (e.kind == pc::InputEvent::Kind::kMidi) ++notes;
    if (e.kind == pc::InputEvent::Kind::kKey) ++keys;
  }
  EXPECT_EQ(notes, 224);
  EXPECT_EQ(keys, 32);
}

TEST(KeyboardEvents, ReadInputWaitsUntilItsTimeAndLetsTheTickRun) {
  pc::HeadlessHost host;
  std::atomic<int> timeouts = 0;
  std::atomic<int> keys = 0;
  host.Start([&] {
    // Three short waits that run out, then keys.
    while (timeouts < 3) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
      if (pc::ReadInput(until).kind == pc::InputEvent::Kind::kTimedOut) ++timeouts;
    }
    for (;;) {
      pc::ReadKey();
      ++keys;
    }
  });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (timeouts < 3 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(timeouts, 3);
  ASSERT_TRUE(host.WaitForKeyWait());
  static std::atomic<int> ticks = 0;
  ticks = 0;
  pc::SetIntVec(pc::kTimerTickVector, [] { ++ticks; });
  host.RunTicks(2);  // takes the machine lock: the waits let go of it
  EXPECT_EQ(ticks, 2);
  host.Press({"x"});
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(host.Stop().stopped);
}

}  // namespace
