// SPDX-License-Identifier: GPL-2.0-or-later
// Power-on for the emulated PC: every device back to its start state.
#pragma once

#include <cstdint>

namespace pc {

struct MachineConfig {
  std::uint16_t soundblaster_base = 0x220;  // 220h or 240h
};

// Video mode 3, an empty keyboard (no key held), the PIT at its power-on rate with no tick
// hook, the chip ports at 388h and the SoundBlaster's base + 8 with no sink,
// the steady machine clock, file checking on, no port log. Call it with no
// program running and the timer thread stopped.
void PowerOn(const MachineConfig& config = {});

}  // namespace pc
