// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/program_machine.h"

#include "engine/engine_init.h"
#include "engine/opl.h"
#include "engine/song.h"
#include "engine/timer_tick.h"
#include "platform/pit.h"
#include "platform/port_bus.h"

namespace render {

void PrepareProgramMachine() {
  pc::SetIntVec(pc::kTimerTickVector, &TimerTick);
  // Channel 0, low then high byte, rate generator; divisor 4400h.
  pc::Out(0x43, 0x34);
  pc::Out(0x40, 0x00);
  pc::Out(0x40, 0x44);
  InitEngineState();
  InitOplChip();
  NewSong();
}

}  // namespace render
