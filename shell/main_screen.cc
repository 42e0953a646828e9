// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/main_screen.h"

#include "engine/editor_state.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

// "Quavermill  " 140 times fills rows 2..22 exactly.
constexpr int kBackgroundRepeats = 140;

}  // namespace

void DrawMainScreen() {
  TraceOn = 0;
  VoicesViewOn = 0;
  MetersOn = 0;
  HideCursor();

  TextAttr = 0x1F;
  Window(1, 1, 80, 25);
  ClrScr();
  GotoXY(4, 1);
  Write("File    Playing    Editting   Quit");
  GotoXY(70, 1);
  Write("(F1=Help)");
  GotoXY(25, 25);
  Write("Quavermill 1.0");

  TextAttr = 0x08;
  Window(1, 2, 80, 24);
  ClrScr();
  for (int i = 0; i < kBackgroundRepeats; ++i)
    Write("Quavermill  ");

  TextAttr = 0x0F;
  Window(1, 1, 80, 25);
  GotoXY(10, 23);
  Write("Edit pattern : 00    Played line    : 00    Song length   : 00");
  GotoXY(10, 24);
  Write("Edit octave  : 2     Played pattern : 00    Playing speed : 00");
}
