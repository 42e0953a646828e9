// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/timer_tick.h"

#include "engine/editor_state.h"
#include "engine/player.h"
#include "platform/screen.h"

namespace {

LiveDisplayHook live_display_hook = nullptr;

constexpr int kVuDecayEvery = 4;

void PutDigit(int x, int y, int digit) {
  const int offset = pc::CellOffsetInMemory(x, y);
  if (offset < 0) return;
  pc::ScreenMemory()[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>('0' + digit);
}

void DecayMeters() {
  VuDecayPhase = static_cast<std::uint8_t>((VuDecayPhase + 1) % kVuDecayEvery);
  if (VuDecayPhase != 0) return;
  for (std::size_t c = 1; c <= kChannelCount; ++c) {
    if (VuLevel[c] > 0) --VuLevel[c];
  }
}

}  // namespace

void SetLiveDisplayHook(LiveDisplayHook hook) {
  live_display_hook = hook;
}

void PutNumber2(int x, int y, std::uint8_t v) {
  const int shown = v % 100;
  PutDigit(x, y, shown / 10);
  PutDigit(x + 1, y, shown % 10);
}

void TimerTick() {
  DecayMeters();
  PlayerTick();
  PutNumber2(25, 23, EditPattern);
  PutNumber2(48, 23, PlayLine);
  PutNumber2(48, 24, PlayPattern);
  PutNumber2(70, 23, SongLength);
  PutNumber2(70, 24, SongSpeed);
  if (live_display_hook != nullptr) live_display_hook();
}
