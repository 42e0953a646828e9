// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/main_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/editor_state.h"
#include "engine/engine_init.h"
#include "platform/headless_host.h"
#include "tests/support/shell_fixture.h"
#include "tui/console.h"

namespace {

using qm_test::Peek;

struct Span {
  int x, y;
  std::string text;
  std::uint8_t attr;
};

// The frame's texts, each with the attribute of all its cells.
const Span kFrameTexts[] = {
    {1, 1, "   File    Playing    Editting   Quit", 0x1F},
    {70, 1, "(F1=Help)", 0x1F},
    {1, 25, std::string(24, ' ') + "Quavermill 1.0" + std::string(42, ' '), 0x1F},
    {10, 23, "Edit pattern : 00    Played line    : 00    Song length   : 00", 0x0F},
    {10, 24, "Edit octave  : 2     Played pattern : 00    Playing speed : 00", 0x0F},
};

TEST(MainScreen, DrawsTheFrameAtItsPositionsAndColours) {
  pc::HeadlessHost host;
  ResetConsole();
  InitEngineState();
  TraceOn = VoicesViewOn = MetersOn = 1;
  DrawMainScreen();

  for (const Span& s : kFrameTexts) {
    EXPECT_EQ(host.Text(s.x, s.y, static_cast<int>(s.text.size())), s.text) << s.x << "," << s.y;
    for (int i = 0; i < static_cast<int>(s.text.size()); ++i)
      ASSERT_EQ(host.Attr(s.x + i, s.y), s.attr) << s.x + i << "," << s.y;
  }
  EXPECT_EQ(host.Row(1).substr(45, 24), std::string(24, ' '));
  // Rows 2..22: "Quavermill  " 140 times, dark grey on black.
  std::string background;
  for (int i = 0; i < 140; ++i)
    background += "Quavermill  ";
  std::string shown;
  for (int y = 2; y <= 22; ++y) {
    shown += host.Row(y);
    for (int x = 1; x <= 80; ++x)
      ASSERT_EQ(host.Attr(x, y), 0x08) << x << "," << y;
  }
  EXPECT_EQ(shown, background);
  // Around the status texts rows 23 and 24 stay blank, dark grey on black.
  for (int y = 23; y <= 24; ++y) {
    EXPECT_EQ(host.Text(1, y, 9), std::string(9, ' '));
    EXPECT_EQ(host.Text(72, y, 9), std::string(9, ' '));
    for (int x : {1, 9, 72, 80})
      EXPECT_EQ(host.Attr(x, y), 0x08) << x << "," << y;
  }
  // The live displays are off and the cursor hidden.
  EXPECT_EQ(TraceOn + VoicesViewOn + MetersOn, 0);
  EXPECT_FALSE(host.Cursor().Visible());
  EXPECT_EQ(CurrentWindow(), (WindowCorners{0, 0, 79, 24}));
  EXPECT_EQ(TextAttr, 0x0F);
}

class RunningMainScreen : public qm_test::ShellTest {};

TEST_F(RunningMainScreen, TheTickKeepsTheStatusNumbersCurrent) {
  StartProgram();
  Press({",", ",", ","});  // speed 8 -> 11
  host_.RunTicks(1);
  EXPECT_EQ(host_.Text(70, 24, 2), "11");
  EXPECT_EQ(host_.Text(25, 23, 2), "00");
  EXPECT_EQ(host_.Text(70, 23, 2), "00");
  Peek([] { return EditPattern = 12; });
  host_.RunTicks(1);
  EXPECT_EQ(host_.Text(25, 23, 2), "12");
  EXPECT_EQ(host_.Attr(25, 23), 0x0F);
}

}  // namespace
