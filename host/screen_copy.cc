// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/screen_copy.h"

namespace host {

bool ScreenCopy::Take() {
  pc::SnapshotScreen(now_);
  return redraw_ || now_ != drawn_;
}

void ScreenCopy::Drawn() {
  drawn_ = now_;
  redraw_ = false;
}

}  // namespace host
