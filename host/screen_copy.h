// SPDX-License-Identifier: GPL-2.0-or-later
// A host's copy of the PC's screen: the screen memory, glyph RAM and cursor
// it drew last, against which each frame's copy is compared, so that a
// still screen costs a copy and a comparison and draws nothing (the tick
// rewrites the status digits 68 times a second with the same values).
#pragma once

#include "platform/screen.h"

namespace host {

class ScreenCopy {
 public:
  // Copies the screen now (pc::SnapshotScreen takes the machine lock); true
  // when it is not what was last drawn, or everything is to be drawn again.
  bool Take();
  const pc::ScreenSnapshot& Now() const { return now_; }
  // The copy taken is on the screen.
  void Drawn();
  // The next Take says changed whatever the screen is (after a resize).
  void RedrawAll() { redraw_ = true; }

 private:
  pc::ScreenSnapshot now_;
  pc::ScreenSnapshot drawn_;
  bool redraw_ = true;
};

}  // namespace host
