// Engine tests start from the machine after power-on and the engine as
// start-up leaves it (TimerTick installed, the empty song), with the port log
// on and the machine clock manual.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/engine_init.h"
#include "engine/song.h"
#include "engine/timer_tick.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pit.h"
#include "platform/port_bus.h"

struct RegisterWrite {
  std::uint8_t reg;
  std::uint8_t value;
  friend bool operator==(const RegisterWrite&, const RegisterWrite&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RegisterWrite& w) {
    return os << std::hex << "(" << int(w.reg) << "h, " << int(w.value) << "h)" << std::dec;
  }
};

// The register writes in the port log: an index write to base, then a data
// write to base + 1, make one register write.
inline std::vector<RegisterWrite> RegisterWritesAt(std::uint16_t base) {
  std::vector<RegisterWrite> writes;
  int index = -1;
  for (const pc::PortAccess& a : pc::PortLog()) {
    if (!a.is_out) continue;
    if (a.port == base) index = a.value;
    if (a.port == base + 1 && index >= 0) {
      writes.push_back({static_cast<std::uint8_t>(index), a.value});
      index = -1;
    }
  }
  return writes;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::PowerOn();
    pc::SetMachineClock(&clock_);
    pc::SetIntVec(pc::kTimerTickVector, &TimerTick);
    InitEngineState();
    NewSong();
    pc::EnablePortLog(true);
  }
  void TearDown() override {
    pc::EnablePortLog(false);
    pc::ClearPortLog();
    pc::SetMachineClock(nullptr);
  }

  pc::ManualClock clock_;
  pc::MachineLock machine_;  // the test is the foreground
};
