// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/dispatch.h"

#include "shell/screen_entries.h"

std::uint8_t NextScreen = kNoScreen;

namespace {

struct DispatchRow {
  std::uint8_t screen;
  ScreenEntry ScreenEntries::*entry;
  // The dialogs return to the menu; the other screens say where to go next.
  bool back_to_menu;
};

constexpr DispatchRow kDispatchTable[] = {
    {kPatternEditorScreen, &ScreenEntries::RunPatternEditor, false},
    {kVoiceSelectorScreen, &ScreenEntries::SelectSongVoices, false},
    {kSongInfoScreen, &ScreenEntries::EditSongInfo, true},
    {kTraceScreen, &ScreenEntries::RunTraceMode, false},
    {kLoadScreen, &ScreenEntries::LoadSongDialog, true},
    {kSaveScreen, &ScreenEntries::SaveSongDialog, true},
    {kVoiceEditorScreen, &ScreenEntries::EditVoice, false},
};

const DispatchRow* FindScreen(std::uint8_t screen) {
  for (const DispatchRow& row : kDispatchTable) {
    if (row.screen == screen) return &row;
  }
  return nullptr;
}

}  // namespace

DispatchOutcome DispatchScreens() {
  for (;;) {
    if (NextScreen == kQuitScreen) {
      NextScreen = kNoScreen;
      return DispatchOutcome::kQuit;
    }
    const DispatchRow* row = FindScreen(NextScreen);
    if (row == nullptr) return DispatchOutcome::kBackToMenu;
    const ScreenEntry entry = Screens().*(row->entry);
    // A screen not built yet returns at once, back to the menu.
    if (entry == nullptr || row->back_to_menu) {
      Run(entry);
      NextScreen = kNoScreen;
    } else {
      entry();
    }
  }
}
