// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/help_frame.h"

#include <string>

#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

std::string FrameRow(char fill, int inside) {
  return std::string(1, box::kFullBlock) + RepeatChar(fill, inside) + box::kFullBlock;
}

}  // namespace

void DrawHelpFrame(int left, int top, int right, int bottom) {
  const int inside = right - left - 1;
  GotoXY(left, top);
  Write(FrameRow(box::kUpperHalf, inside));
  for (int row = top + 1; row < bottom; ++row) {
    GotoXY(left, row);
    Write(FrameRow(' ', inside));
  }
  GotoXY(left, bottom);
  Write(FrameRow(box::kLowerHalf, inside));
}
