// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/main_menu.h"

#include <array>
#include <string>

#include "engine/song.h"
#include "platform/pc_keys.h"
#include "shell/command_key.h"
#include "shell/commands.h"
#include "shell/dispatch.h"
#include "shell/history_keys.h"
#include "shell/screen_entries.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/window_stack.h"

namespace {

struct MenuItem {
  std::string_view text;  // an empty text: no item
  CommandRef command;
};

constexpr int kMenuCount = 4;
constexpr int kMaxMenuItems = 5;

struct Menu {
  int column;
  std::array<MenuItem, kMaxMenuItems> items;
};

constexpr Menu kMenus[kMenuCount] = {
    {3,
     {{{"Load .QVM song    F9", {Command::kOpenScreen, kLoadScreen}},
       {"Save .QVM song   F10", {Command::kOpenScreen, kSaveScreen}},
       {"Load .MUS song      ", {Command::kImportMus}},
       // The voice bank is read only at start-up.
       {"Load voice bank     ", {Command::kNothing}},
       {"Output device       ", {Command::kOutputDevice}}}}},
    {11,
     {{{"Play song       F5", {Command::kPlaySong}},
       {"Play pattern    F6", {Command::kPlayPattern}},
       {"Play cursor    #F6", {Command::kPlayFromPattern}},
       {"Trace mode      F7", {Command::kOpenScreen, kTraceScreen}},
       {"Stop playing    F8", {Command::kStopPlaying}}}}},
    {22,
     {{{"Pattern editor   F2", {Command::kOpenScreen, kPatternEditorScreen}},
       {"Voice selector   F3", {Command::kOpenScreen, kVoiceSelectorScreen}},
       {"Voice editor    #F3", {Command::kOpenScreen, kVoiceEditorScreen}},
       {"Choose & Test      ", {Command::kTestVoices}},
       {"Song/Composer    F4", {Command::kOpenScreen, kSongInfoScreen}}}}},
    {33, {{{"Quit now   Alt-X", {Command::kQuit}}}}},
};

int ItemCount(const Menu& menu) {
  int n = 0;
  for (const MenuItem& item : menu.items)
    n += item.text.empty() ? 0 : 1;
  return n;
}

// The redraw modes of a round.
enum class Redraw {
  kRemove,  // the drop-down is removed after the key
  kKeep,    // the drop-down stays and is drawn over (after Up or Down)
  kLeave,   // leave the menu
};

struct MenuState {
  int menu = 1;  // 1..4
  int item = 1;  // kept across menus, lowered to the item count when drawn
  Redraw redraw = Redraw::kRemove;
};

constexpr int kSlowest = 99, kFastest = 1;

void DrawDropDown(const Menu& menu, int count, int selected) {
  const int c = menu.column;
  const int width = static_cast<int>(menu.items[0].text.size()) + 2;
  const std::string bar(1, box::kVertical);
  TextAttr = 0x1F;
  GotoXY(c, 1);
  Write(bar);
  for (int i = 1; i <= count; ++i) {
    GotoXY(c, i + 1);
    Write(bar);
    TextAttr = i == selected ? 0x0F : 0x1F;
    Write(" ");
    Write(menu.items[static_cast<std::size_t>(i - 1)].text);
    Write(" ");
    TextAttr = 0x1F;
    Write(bar);
  }
  GotoXY(c, count + 2);
  Write(std::string(1, box::kBottomLeft) +
        std::string(static_cast<std::size_t>(width), box::kHorizontal) + box::kBottomRight);
}

void ActOnExtendedKey(MenuState& s, int count) {
  switch (ReadCommandKey()) {
    case pc::scan::kF1:
      Run(Screens().ShowHelp);
      break;
    case pc::scan::kUp:
      s.item = s.item == 1 ? count : s.item - 1;
      s.redraw = Redraw::kKeep;
      break;
    case pc::scan::kDown:
      s.item = s.item == count ? 1 : s.item + 1;
      s.redraw = Redraw::kKeep;
      break;
    case pc::scan::kLeft:
      s.menu = s.menu == 1 ? kMenuCount : s.menu - 1;
      break;
    case pc::scan::kRight:
      s.menu = s.menu == kMenuCount ? 1 : s.menu + 1;
      break;
    default:
      break;
  }
}

void ActOnKey(MenuState& s, const Menu& menu, int count, std::uint8_t key) {
  switch (key) {
    case ',':
    case '<':
      if (SongSpeed < kSlowest) ++SongSpeed;
      break;
    case '.':
    case '>':
      if (SongSpeed > kFastest) --SongSpeed;
      break;
    case 0:
      ActOnExtendedKey(s, count);
      break;
    case 13: {
      const CommandRef command = menu.items[static_cast<std::size_t>(s.item - 1)].command;
      if (command.command == Command::kQuit) {
        s.redraw = Redraw::kLeave;
      } else {
        RunCommand(command);
      }
      break;
    }
    case 27:
      s.menu = kMenuCount;  // the Quit menu
      break;
    case kUndoKey:
    case kRedoKey:
      // The drop-down stays as it is; the status line shows a changed length.
      ApplyHistoryKey(key);
      break;
    default:
      break;
  }
}

}  // namespace

void RunMainMenu() {
  MenuState s;
  while (s.redraw != Redraw::kLeave) {
    Window(1, 1, 80, 25);
    const Menu& menu = kMenus[s.menu - 1];
    const int count = ItemCount(menu);
    // Only the trace view goes off: meters and voice view that the last
    // screen switched on keep running under the menu.
    if (s.redraw == Redraw::kRemove) PushWindow(kFlagKept, kFlagOff, kFlagKept);
    s.redraw = Redraw::kRemove;
    if (s.item > count) s.item = count;
    DrawDropDown(menu, count, s.item);
    ActOnKey(s, menu, count, ReadKey());
    if (s.redraw == Redraw::kRemove) PopWindow();
    if (DispatchScreens() == DispatchOutcome::kQuit) s.redraw = Redraw::kLeave;
  }
}
