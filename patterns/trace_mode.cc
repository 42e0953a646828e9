// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/trace_mode.h"

#include <cstdint>
#include <string>

#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "patterns/entry_keys.h"
#include "patterns/help.h"
#include "patterns/live_displays.h"
#include "patterns/screen_frame.h"
#include "platform/pc_keys.h"
#include "shell/command_key.h"
#include "shell/dispatch.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

constexpr int kFirstMeterColumn = 52;  // channel c's meter at 50 + 2c
constexpr int kLastMeterColumn = 68;

void DrawMeterField() {
  TextAttr = 0x08;
  for (int y = 4; y <= 9; ++y)
    PutText(51, y, RepeatChar('-', 19));
  // The meters' colours, which the glyphs the tick writes take; the dashes
  // between them stay dark grey.
  for (int x = kFirstMeterColumn; x <= kLastMeterColumn; x += 2) {
    for (int y = 4; y <= 9; ++y) {
      TextAttr = y <= 5 ? 0x04 : 0x02;
      PutText(x, y, " ");
    }
  }
}

}  // namespace

void DrawTraceScreen() {
  EditorLayout = 0;
  ClearWorkArea();
  PutColumn(1, 3, 21, box::kVertical);
  PutColumn(40, 3, 21, box::kVertical);
  PutColumn(80, 3, 21, box::kVertical);
  PutText(1, 2,
          FrameLine("\xDA\xC4\xC4\xC2", 9, "[Pattern Data:]") + FrameLine("", 11, "\xC2") +
              FrameLine("", 12, "[Output level:]") + FrameLine("", 12, "\xBF"));
  PutText(1, 4, FrameLine("\xC3\xC4\xC4\xC5", 35, "\xB4"));
  PutText(40, 12, FrameLine("\xC3", 11, "[Current voices:]") + FrameLine("", 11, "\xB4"));
  PutText(1, 22, FrameLine("\xC0\xC4\xC4\xC1", 35, "\xC1") + FrameLine("", 39, "\xD9"));
  DrawMeterField();
  TextAttr = 0x0F;
  PutText(2, 3, "Ln");
  PutText(5, 3, "Ch1 Ch2 Ch3 Ch4 Ch5 Ch6 Ch7 Ch8 Ch9");
  PutText(52, 10, "1 2 3 4 5 6 7 8 9");
  MetersOn = 1;
  VoicesViewOn = 1;
  ShowTraceLines(2, 5, 17);
}

void RunTraceMode() {
  NextScreen = kNoScreen;
  if (SongLength == 0) return;
  if (Playing == 0) StartPlayback(0, 0);
  DrawTraceScreen();
  TraceOn = 1;
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == 0 && ReadCommandKey() == pc::scan::kF1) ShowHelp();
    if (NextScreen == kTraceScreen) NextScreen = kNoScreen;
    if (key == kKeyEsc || NextScreen != kNoScreen || Playing == 0) break;
  }
  TraceOn = 0;
}
