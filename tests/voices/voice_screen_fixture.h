// SPDX-License-Identifier: GPL-2.0-or-later
// The voice screens on the running program: the real start-up on the
// headless host with these screens in their entries (the others stand in),
// a bank of 200 numbered voices, and the chip's register writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/opl.h"
#include "platform/port_bus.h"
#include "tests/support/register_writes.h"
#include "tests/support/shell_fixture.h"
#include "voices/edit_song_info.h"
#include "voices/edit_voice.h"
#include "voices/select_song_voices.h"
#include "voices/test_voices.h"

namespace voices_test {

// The frames' pieces in code page 437: a vertical bar, n horizontal ones, n blanks.
inline const std::string kBar = "\xB3";
inline std::string Dashes(int n) {
  return std::string(static_cast<std::size_t>(n), '\xC4');
}
inline std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

using qm_test::RegisterWrite;

// The channel registers of a note, and the writes of one struck on channel c
// that released a channel holding `previous_b0` (the voice testing mode's).
inline std::uint8_t B0(int c) {
  return static_cast<std::uint8_t>(0xB0 + c - 1);
}
inline std::uint8_t A0(int c) {
  return static_cast<std::uint8_t>(0xA0 + c - 1);
}
inline std::vector<RegisterWrite> NoteWrites(int c, int note, std::uint8_t previous_b0) {
  const NoteFrequency f = NoteFrequencies[static_cast<std::size_t>(note)];
  return {{B0(c), previous_b0}, {A0(c), f.a0}, {B0(c), static_cast<std::uint8_t>(f.b0 | 0x20)}};
}

class VoiceScreenTest : public qm_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ScreenEntries screens = qm_test::StandInScreens();
    screens.SelectSongVoices = SelectSongVoices;
    screens.EditSongInfo = EditSongInfo;
    screens.EditVoice = EditVoice;
    screens.TestVoices = TestVoices;
    SetScreenEntries(screens);
    // "Voice 001 ".."Voice 200 ", bank byte 10 + k of voice i = i + k.
    UseBank(qm_test::NumberedBank(200));
  }

  // From the menu as it opens: Editting, Choose & Test.
  void OpenTestingMode() { Press({"Right", "Right", "Down", "Down", "Down", "Enter"}); }

  std::vector<RegisterWrite> Writes() { return qm_test::RegisterWritesAt(0x388, host_.PortLog()); }
};

}  // namespace voices_test
