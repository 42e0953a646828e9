// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/screen_entries.h"

namespace {

ScreenEntries entries;

}  // namespace

const ScreenEntries& Screens() {
  return entries;
}

void SetScreenEntries(const ScreenEntries& e) {
  entries = e;
}
