// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/window_stack.h"

#include <new>

#include "engine/editor_state.h"
#include "platform/program.h"

SavedWindow* WindowStackTop = nullptr;

namespace {

void SwitchFlag(std::uint8_t& flag, std::uint8_t how) {
  if (how == kFlagOn) {
    flag = 1;
  } else if (how == kFlagOff) {
    flag = 0;
  }
}

}  // namespace

void PushWindow(std::uint8_t voices, std::uint8_t trace, std::uint8_t meters) {
  auto* block = new (std::nothrow) SavedWindow;
  if (block == nullptr) pc::Fatal("Out of memory", pc::kExitOutOfMemory);
  block->link = WindowStackTop;
  WindowStackTop = block;

  const WindowCorners corners = CurrentWindow();
  block->window_top_left = {corners.left, corners.top};
  block->window_bottom_right = {corners.right, corners.bottom};
  block->text_attr = TextAttr;
  block->trace_flag = TraceOn;
  block->voices_flag = VoicesViewOn;
  block->meters_flag = MetersOn;
  block->screen = pc::ScreenMemory();

  SwitchFlag(VoicesViewOn, voices);
  SwitchFlag(TraceOn, trace);
  SwitchFlag(MetersOn, meters);
}

void PopWindow() {
  SavedWindow* block = WindowStackTop;
  if (block == nullptr) return;
  RestoreWindow({block->window_top_left[0], block->window_top_left[1],
                 block->window_bottom_right[0], block->window_bottom_right[1]});
  TextAttr = block->text_attr;
  VoicesViewOn = block->voices_flag;
  TraceOn = block->trace_flag;
  MetersOn = block->meters_flag;
  pc::ScreenMemory() = block->screen;
  WindowStackTop = block->link;
  delete block;
}

void ClearWindowStack() {
  while (SavedWindow* block = WindowStackTop) {
    WindowStackTop = block->link;
    delete block;
  }
}
