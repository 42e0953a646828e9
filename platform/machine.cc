// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/machine.h"

#include "platform/chip_ports.h"
#include "platform/dos_files.h"
#include "platform/key_switches.h"
#include "platform/keyboard.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/screen.h"

namespace pc {

void PowerOn(const MachineConfig& config) {
  SetVideoMode3();
  ClearStop();
  ResetKeySwitches();
  ResetPortBus();
  SetMachineClock(nullptr);
  InstallPit();
  SetIntVec(kTimerTickVector, nullptr);
  InstallChipPorts(config.soundblaster_base);
  SetChipSink(nullptr);
  SetIoChecking(true);
}

}  // namespace pc
