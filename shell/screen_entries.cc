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
