// SPDX-License-Identifier: GPL-2.0-or-later
// The window stack: a pop-up saves the whole screen with the console's
// window, TextAttr and the three live-display flags, and puts them back when
// it closes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"
#include "tui/console.h"

// One saved screen, allocated by PushWindow and freed by PopWindow.
struct SavedWindow {
  SavedWindow* link = nullptr;                        // the block saved before this one
  std::array<std::uint8_t, 2> window_top_left{};      // column - 1, row - 1
  std::array<std::uint8_t, 2> window_bottom_right{};  // column - 1, row - 1
  std::uint8_t text_attr = 0;
  std::uint8_t trace_flag = 0;
  std::uint8_t voices_flag = 0;
  std::uint8_t meters_flag = 0;
  std::array<std::uint8_t, pc::kScreenBytes> screen{};
};

// The top of the stack; nullptr when it is empty.
extern SavedWindow* WindowStackTop;

// What PushWindow does with each live-display flag.
inline constexpr std::uint8_t kFlagOn = 0;
inline constexpr std::uint8_t kFlagOff = 1;
inline constexpr std::uint8_t kFlagKept = 2;  // any value above 1

// Saves the screen and state as the new top, then switches VoicesViewOn,
// TraceOn and MetersOn by the arguments: 0 on, 1 off, anything else kept.
// A block that cannot be allocated ends the program (out of memory).
void PushWindow(std::uint8_t voices, std::uint8_t trace, std::uint8_t meters);

// Restores and frees the top block; nothing when the stack is empty. The
// cursor's position and shape are not part of a block.
void PopWindow();

// Frees every block without restoring anything: the empty stack that
// start-up begins with.
void ClearWindowStack();
