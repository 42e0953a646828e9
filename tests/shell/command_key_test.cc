// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/command_key.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/editor_state.h"
#include "engine/engine_init.h"
#include "engine/player.h"
#include "engine/song.h"
#include "platform/headless_host.h"
#include "platform/pc_keys.h"
#include "shell/dispatch.h"
#include "shell/start_values.h"
#include "tui/console.h"

namespace {

struct Effect {
  std::uint8_t scan_returned = 0;
  std::uint8_t next_screen = 0;
  std::uint8_t playing = 0, loop = 0, pattern = 0;
  std::array<std::uint8_t, 10> channel_on{};
};

// From the start state, with a song of 4 patterns playing from pattern 3,
// the editor at pattern 2 and NextScreen left at 9: the keys' reads, then
// ReadCommandKey once per key.
Effect RunReadCommandKey(std::initializer_list<std::string_view> keys) {
  pc::HeadlessHost host;
  Effect e;
  const int reads = static_cast<int>(keys.size());
  host.Start([&e, reads] {
    InitEngineState();
    NewSong();
    InitShellStartValues();
    SongLength = 4;
    EditPattern = 2;
    StartPlayback(0, 3);
    for (int i = 0; i < reads; ++i) {
      NextScreen = kLoadScreen;
      EXPECT_EQ(ReadKey(), 0);
      e.scan_returned = ReadCommandKey();
    }
    e.next_screen = NextScreen;
    e.playing = Playing;
    e.loop = LoopPattern;
    e.pattern = PlayPattern;
    e.channel_on = ChannelOn;
  });
  host.Keys(keys);
  EXPECT_TRUE(host.WaitForExit());
  return e;
}

struct HotKeyCase {
  const char* key;
  std::uint8_t scan;
  std::uint8_t next_screen;
  std::uint8_t playing, loop, pattern;  // 1, 0, 3: the song plays on untouched
  int muted;                            // channel 1..9, 0 none
};

const HotKeyCase kHotKeyCases[] = {
    {"Alt-1", 0x78, 0, 1, 0, 3, 1},   {"Alt-5", 0x7C, 0, 1, 0, 3, 5},
    {"Alt-9", 0x80, 0, 1, 0, 3, 9},   {"Alt-0", 0x81, 0, 1, 0, 3, 0},
    {"Alt-X", 0x2D, 255, 1, 0, 3, 0}, {"F2", 0x3C, 2, 1, 0, 3, 0},
    {"F3", 0x3D, 3, 1, 0, 3, 0},      {"#F3", 0x56, 13, 1, 0, 3, 0},
    {"F4", 0x3E, 4, 1, 0, 3, 0},      {"F5", 0x3F, 0, 1, 0, 0, 0},
    {"F6", 0x40, 0, 1, 1, 2, 0},      {"#F6", 0x59, 0, 1, 0, 2, 0},
    {"F7", 0x41, 7, 1, 0, 3, 0},      {"F8", 0x42, 0, 0, 0, 0, 0},
    {"F9", 0x43, 9, 1, 0, 3, 0},      {"F10", 0x44, 10, 1, 0, 3, 0},
    {"F1", 0x3B, 0, 1, 0, 3, 0},      {"Up", 0x48, 0, 1, 0, 3, 0},
    {"Alt-Z", 0x2C, 0, 1, 0, 3, 0},   {"#F1", 0x54, 0, 1, 0, 3, 0},
};

class HotKeys : public ::testing::TestWithParam<HotKeyCase> {};

TEST_P(HotKeys, ScanCodeHasItsEffect) {
  const HotKeyCase& c = GetParam();
  const Effect e = RunReadCommandKey({c.key});
  EXPECT_EQ(e.scan_returned, c.scan);
  EXPECT_EQ(e.next_screen, c.next_screen);
  EXPECT_EQ(e.playing, c.playing);
  EXPECT_EQ(e.loop, c.loop);
  EXPECT_EQ(e.pattern, c.pattern);
  for (int ch = 1; ch <= 9; ++ch) {
    EXPECT_EQ(e.channel_on[static_cast<std::size_t>(ch)], ch == c.muted ? 0 : 63) << ch;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HotKeys, ::testing::ValuesIn(kHotKeyCases),
                         [](const auto& test_info) {
                           std::string name = test_info.param.key;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                             if (ch == '#') ch = 'S';
                           }
                           return name;
                         });

TEST(HotKeysTwice, AltFiveTwiceRestoresChannelFive) {
  const Effect e = RunReadCommandKey({"Alt-5", "Alt-5"});
  EXPECT_EQ(e.channel_on[5], 63);
}

}  // namespace
