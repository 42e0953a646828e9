// SPDX-License-Identifier: GPL-2.0-or-later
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
#include "tests/support/register_writes.h"

using qm_test::RegisterWrite;
using qm_test::RegisterWritesAt;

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
