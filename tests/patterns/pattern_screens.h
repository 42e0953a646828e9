// SPDX-License-Identifier: GPL-2.0-or-later
// The real program on the headless host with the pattern screens of this
// folder in its table (the other screens are the stand-ins that log), and
// the live views on the tick, as app/ wires them.
#pragma once

#include <string>
#include <string_view>

#include "engine/timer_tick.h"
#include "patterns/help.h"
#include "patterns/live_displays.h"
#include "patterns/pattern_editor.h"
#include "patterns/trace_mode.h"
#include "platform/cp437.h"
#include "tests/support/shell_fixture.h"

namespace qm_test {

// n horizontal box lines, as UTF-8.
inline std::string Rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "─";
  return s;
}

class PatternScreens : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ScreenEntries screens = StandInScreens();
    screens.RunPatternEditor = RunPatternEditor;
    screens.RunTraceMode = RunTraceMode;
    screens.ShowHelp = ShowHelp;
    SetScreenEntries(screens);
    SetLiveDisplayHook(ShowLiveDisplays);
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetLiveDisplayHook(nullptr);
  }

  // n cells of row y from column x, as UTF-8.
  std::string Utf8(int x, int y, int n) const { return pc::Cp437ToUtf8(host_.Text(x, y, n)); }
  // Whether the n cells from (x, y) all have attribute attr.
  ::testing::AssertionResult AttrsAre(int x, int y, int n, std::uint8_t attr) const {
    for (int i = 0; i < n; ++i) {
      if (host_.Attr(x + i, y) != attr) {
        return ::testing::AssertionFailure()
               << "cell (" << x + i << ", " << y << ") has " << std::hex
               << int{host_.Attr(x + i, y)} << ", not " << int{attr};
      }
    }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace qm_test
