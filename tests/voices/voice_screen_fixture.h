// The voice screens on the running program: the real start-up on the
// headless host with these screens in their entries (the others stand in),
// a bank of 200 numbered voices, and the chip's register writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/port_bus.h"
#include "tests/support/shell_fixture.h"
#include "voices/edit_song_info.h"
#include "voices/edit_voice.h"
#include "voices/select_song_voices.h"
#include "voices/test_voices.h"

namespace voices_test {

struct RegisterWrite {
  std::uint8_t reg;
  std::uint8_t value;
  friend bool operator==(const RegisterWrite&, const RegisterWrite&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RegisterWrite& w) {
    return os << std::hex << "(" << int(w.reg) << "h, " << int(w.value) << "h)" << std::dec;
  }
};

// The AdLib port pairs of a log: an index write, then a data write.
inline std::vector<RegisterWrite> RegisterWrites(const std::vector<pc::PortAccess>& log) {
  std::vector<RegisterWrite> writes;
  int index = -1;
  for (const pc::PortAccess& a : log) {
    if (!a.is_out) continue;
    if (a.port == 0x388) index = a.value;
    if (a.port == 0x389 && index >= 0) {
      writes.push_back({static_cast<std::uint8_t>(index), a.value});
      index = -1;
    }
  }
  return writes;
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

  std::vector<RegisterWrite> Writes() { return RegisterWrites(host_.PortLog()); }
};

}  // namespace voices_test
