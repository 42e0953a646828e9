// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 720 x 400 picture goes in a window: at the largest whole scale
// that fits (each pixel scale x scale, so that glyphs stay sharp), centred,
// black around it, so that it keeps VGA's shape at any window size.
#pragma once

#include <algorithm>

#include "host/text_mode_painter.h"

namespace host {

// The largest whole scale at which the picture fits width x height, at
// least 1 (a smaller space shows its top left part).
constexpr int ScaleToFit(int width, int height) {
  return std::max(1, std::min(width / kFrameWidth, height / kFrameHeight));
}

struct FrameLayout {
  int scale = 1;
  int left = 0;  // the picture's top left corner in the window
  int top = 0;
  friend bool operator==(const FrameLayout&, const FrameLayout&) = default;
};

constexpr FrameLayout LayoutInWindow(int width, int height) {
  const int scale = ScaleToFit(width, height);
  return {scale, std::max(0, (width - kFrameWidth * scale) / 2),
          std::max(0, (height - kFrameHeight * scale) / 2)};
}

}  // namespace host
