// SPDX-License-Identifier: GPL-2.0-or-later
// The screens of the subsystems above the shell, as the shell reaches them:
// a table of entry points that app/ fills at start-up (DESIGN.md section 2).
// An entry left empty stands for a screen not built yet and does nothing.
#pragma once

using ScreenEntry = void (*)();

struct ScreenEntries {
  // Reached through NextScreen and the dispatcher.
  ScreenEntry RunPatternEditor = nullptr;  // 2
  ScreenEntry SelectSongVoices = nullptr;  // 3
  ScreenEntry EditSongInfo = nullptr;      // 4
  ScreenEntry RunTraceMode = nullptr;      // 7
  ScreenEntry LoadSongDialog = nullptr;    // 9
  ScreenEntry SaveSongDialog = nullptr;    // 10
  ScreenEntry EditVoice = nullptr;         // 13
  // Called at once from the menu.
  ScreenEntry ImportMusDialog = nullptr;
  ScreenEntry TestVoices = nullptr;
  // F1 in the menu and in the device dialog.
  ScreenEntry ShowHelp = nullptr;
  // Start-up's command-line song: loads or imports the song the first
  // argument names into the song in memory (SongDirectory is set by then).
  ScreenEntry LoadCommandLineSong = nullptr;
};

// The table in force; all entries empty until SetScreenEntries.
const ScreenEntries& Screens();
void SetScreenEntries(const ScreenEntries& entries);

// Runs an entry; an empty one does nothing.
inline void Run(ScreenEntry entry) {
  if (entry != nullptr) entry();
}
