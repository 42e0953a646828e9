// SPDX-License-Identifier: GPL-2.0-or-later
// NextScreen and the dispatcher: a screen that wants another one sets
// NextScreen and returns; the dispatcher runs the one asked for at once, and
// the one that asks next, until NextScreen is 0 again.
#pragma once

#include <cstdint>

// The screen to run next: 0 none (back to the menu), 2 pattern editor,
// 3 voice selector, 4 song name and composer, 7 trace mode, 9 load,
// 10 save, 13 voice editor, 255 quit.
extern std::uint8_t NextScreen;

inline constexpr std::uint8_t kNoScreen = 0;
inline constexpr std::uint8_t kPatternEditorScreen = 2;
inline constexpr std::uint8_t kVoiceSelectorScreen = 3;
inline constexpr std::uint8_t kSongInfoScreen = 4;
inline constexpr std::uint8_t kTraceScreen = 7;
inline constexpr std::uint8_t kLoadScreen = 9;
inline constexpr std::uint8_t kSaveScreen = 10;
inline constexpr std::uint8_t kVoiceEditorScreen = 13;
inline constexpr std::uint8_t kQuitScreen = 255;

enum class DispatchOutcome { kBackToMenu, kQuit };

// Runs screens while NextScreen names one. 255 ends the dispatch with kQuit
// and NextScreen 0; any value that names no screen ends it with kBackToMenu.
// An empty entry acts as a screen that returns at once with NextScreen 0.
DispatchOutcome DispatchScreens();
