// SPDX-License-Identifier: GPL-2.0-or-later
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "patterns/help.h"
#include "patterns/help_frame.h"
#include "platform/cp437.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"

namespace {

constexpr std::string_view kEditorPage[] = {
    "                  Pattern edittor:",
    "",
    "This is where you enter your music sequences. Check",
    "the additional help screens about the keys to use.",
    "Jump to other programm sections using:",
    "",
    "               [F3]  Voice selector",
    "               [F4]  Song composer/edittor",
    "               [F9]  Load .QVM",
    "               [F10] Save .QVM",
};

constexpr std::string_view kPlayingKeysPage[] = {
    "                  Playing keys:",     "",
    "             [F5]  Play song",        "             [F6]  Play current pattern",
    "             [#F6] Play from cursor", "             [F7]  Go into trace mode",
    "             [F8]  Stop playing",     "             [<]   Decrease speed",
    "             [>]   Increase speed",
};

constexpr std::string_view kEditingKeysPage[] = {
    "                  Editting keys:",
    "",
    "     [Arrow] move cursor     [tone] place a tone",
    "     [PgUp]  16 lines up     [.]    clear tone",
    "     [PgDn]  16 lines down   [O]    place 'OFF'",
    "     [Home]  move to top     [[]    octave -1",
    "     [End]   move to bottom  []]    octave +1",
    "     [Del]  delete line      [-]    pattern -1",
    "     [Ins]  insert line      [+]    pattern +2",
};

constexpr std::string_view kBlockControlPage[] = {
    "                  Block control:",
    "",
    "       [Alt-B] mark begin    [Alt-C] copy",
    "       [Alt-E] mark end      [Alt-P] paste",
    "       [Alt-L] mark line     [Alt-O] overwrite",
    "       [Alt-T] mark pattern  [Alt-Z] zip/clear",
    "       [Alt-U] unmark",
};

// In UTF-8 here; shown in code page 437.
constexpr std::string_view kMusicCommandsPage[] = {
    "                  Music commands:",
    "",
    "   Key │ Display │ Discription",
    "   ────┼─────────┼───────────────────────────────",
    "    B  │   BRK   │ Break pattern, -> next pattern",
    "    H  │   HLT   │ Music stops/loops here",
    "    V  │   Vxx   │ Set volume (0-63)",
    "    I  │   Ixx   │ Select a voice (0-31)",
    "    U  │   Uxx   │ Porta up (0-15)",
    "    D  │   Dxx   │ Prota down (0-15)",
};

// Every line but the last ends with a line feed: one on the area's last row
// would scroll it.
void ShowPage(std::span<const std::string_view> lines) {
  ClrScr();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Write(pc::Utf8ToCp437(lines[i]));
    if (i + 1 < lines.size()) WriteLn();
  }
}

void DrawLegend() {
  Window(15, 17, 80, 25);
  WriteLn("Keys : [Esc]   Outahere        [E] Editting");
  WriteLn("       [Enter] Pattern help    [B] Block control");
  Write("       [P]     Playing keys    [C] Command help");
  // The key names again, in yellow: screen columns 23 and 47.
  TextAttr = 0x1E;
  struct KeyName {
    int column, row;
    std::string_view name;
  };
  for (const KeyName& k : {KeyName{9, 1, "Esc"}, KeyName{9, 2, "Enter"}, KeyName{9, 3, "P"},
                           KeyName{33, 1, "E"}, KeyName{33, 2, "B"}, KeyName{33, 3, "C"}}) {
    GotoXY(k.column, k.row);
    Write(k.name);
  }
}

}  // namespace

void ShowEditorHelpPage() {
  ShowPage(kEditorPage);
}
void ShowPlayingKeysPage() {
  ShowPage(kPlayingKeysPage);
}
void ShowEditingKeysPage() {
  ShowPage(kEditingKeysPage);
}
void ShowBlockControlPage() {
  ShowPage(kBlockControlPage);
}
void ShowMusicCommandsPage() {
  ShowPage(kMusicCommandsPage);
}

void ShowPatternHelp() {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  HideCursor();
  TextAttr = 0x1B;
  Window(1, 1, 80, 25);
  DrawHelpFrame(12, 5, 69, 20);
  GotoXY(13, 16);
  Write(RepeatChar(box::kHorizontal, 56));
  DrawLegend();

  TextAttr = 0x17;
  Window(15, 6, 68, 15);
  ShowEditorHelpPage();

  struct PageKey {
    char key;
    void (*page)();
  };
  static constexpr PageKey kPageKeys[] = {
      {13, ShowEditorHelpPage},    {'P', ShowPlayingKeysPage},   {'E', ShowEditingKeysPage},
      {'B', ShowBlockControlPage}, {'C', ShowMusicCommandsPage},
  };
  for (;;) {
    const char key = UpCase(static_cast<char>(ReadKey()));
    if (key == 27) break;
    if (key == 0) {
      ReadKey();  // no hot keys here
      continue;
    }
    for (const PageKey& p : kPageKeys) {
      if (p.key == key) p.page();
    }
  }
  PopWindow();
}
