// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/headless_host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/port_bus.h"
#include "platform/program.h"

namespace {

std::atomic<int> g_ticks = 0;
void CountTick() {
  ++g_ticks;
}

void ProgramTheRate(std::uint16_t divisor) {
  pc::Out(0x43, 0x34);
  pc::Out(0x40, static_cast<std::uint8_t>(divisor & 0xFF));
  pc::Out(0x40, static_cast<std::uint8_t>(divisor >> 8));
}

TEST(Pit, TheDivisorSetsTheRate) {
  pc::PowerOn();
  EXPECT_EQ(pc::PitDivisor(), 65536u);  // power-on: 18.2 Hz
  ProgramTheRate(17408);
  EXPECT_EQ(pc::PitDivisor(), 17408u);
  EXPECT_NEAR(pc::TickRateHz(), 68.5422, 0.0001);
  EXPECT_NEAR(pc::TickPeriodSamples(), 17408 / 1193182.0 * (3579545.0 / 72), 1e-9);
  ProgramTheRate(0);
  EXPECT_EQ(pc::PitDivisor(), 65536u);  // 0 means 65,536
}

TEST(Pit, TicksFallOnTheirNominalTimes) {
  pc::PowerOn();
  ProgramTheRate(17408);
  const double period = pc::TickPeriodSamples();
  const double first = pc::RunOneTick();
  for (int k = 1; k <= 1000; ++k) {
    EXPECT_DOUBLE_EQ(pc::RunOneTick(), first + k * period);
  }
}

TEST(Pit, ATicksWritesStartAtItsNominalTimeAndBusTimeNeverGoesBack) {
  pc::HeadlessHost host;
  pc::SetIntVec(pc::kTimerTickVector, [] {
    pc::Out(0x300, 1);
    pc::Out(0x300, 2);
  });
  pc::EnablePortLog(true);
  ProgramTheRate(17408);
  const double t0 = pc::RunOneTick();
  const double t1 = pc::RunOneTick();
  const auto& log = pc::PortLog();
  ASSERT_EQ(log.size(), 3u + 4u);
  EXPECT_DOUBLE_EQ(t1 - t0, pc::TickPeriodSamples());
  EXPECT_GE(log[3].time, t0);
  EXPECT_DOUBLE_EQ(log[5].time, t1);
  // Each access takes 0.7 us of bus time.
  EXPECT_NEAR(log[6].time - log[5].time, 0.7e-6 * 3579545.0 / 72, 1e-12);
  for (std::size_t i = 1; i < log.size(); ++i)
    EXPECT_GE(log[i].time, log[i - 1].time);
}

// The rate the program set and its tick hook are gone after every way out.
class ExitPaths : public ::testing::TestWithParam<int> {};

TEST_P(ExitPaths, ThePreviousTimerComesBack) {
  pc::PowerOn();
  const pc::TimerState before = pc::SaveTimerState();
  const int path = GetParam();
  bool restore_action_ran = false;
  pc::AddRestoreAction([&] { restore_action_ran = true; });
  const pc::ProgramResult r = pc::RunProgram([path] {
    pc::SetIntVec(pc::kTimerTickVector, &CountTick);
    ProgramTheRate(17408);
    switch (path) {
      case 0:
        return;
      case 1:
        pc::Exit(4);
      case 2:
        pc::Fatal("Cannot access SONG.QVM: Disk read error", 100);
      case 3:
        throw std::runtime_error("boom");
      case 4:
        throw std::bad_alloc();
      default:
        pc::ReadKey();  // a host's stop
    }
  });
  EXPECT_EQ(pc::PitDivisor(), before.divisor);
  EXPECT_EQ(pc::GetIntVec(pc::kTimerTickVector), before.handler);
  EXPECT_TRUE(restore_action_ran);
  const int expected_code[] = {0, 4, 100, 255, 203, 0};
  EXPECT_EQ(r.exit_code, expected_code[path]);
  if (path == 2) {
    EXPECT_EQ(r.message, "Cannot access SONG.QVM: Disk read error");
  }
  if (path == 3 || path == 4) {
    EXPECT_FALSE(r.message.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, ExitPaths, ::testing::Values(0, 1, 2, 3, 4));

TEST(ExitPathsStop, AHostStopAlsoRestoresTheTimer) {
  pc::HeadlessHost host;
  const pc::TimerState before = pc::SaveTimerState();
  host.Start([] {
    pc::SetIntVec(pc::kTimerTickVector, &CountTick);
    ProgramTheRate(17408);
    for (;;)
      pc::ReadKey();
  });
  ASSERT_TRUE(host.WaitForKeyWait());
  EXPECT_TRUE(host.Stop().stopped);
  EXPECT_EQ(pc::PitDivisor(), before.divisor);
  EXPECT_EQ(pc::GetIntVec(pc::kTimerTickVector), before.handler);
}

TEST(TimerThread, CallsTheHookAndRunsALateTickOnceNotInABurst) {
  pc::PowerOn();
  pc::ManualClock clock;
  pc::SetMachineClock(&clock);
  g_ticks = 0;
  pc::SetIntVec(pc::kTimerTickVector, &CountTick);
  ProgramTheRate(17408);
  pc::StartTimerThread();
  const double period = pc::TickPeriodSamples();
  // The time limit only ends a failing run.
  auto wait_for_ticks = [](int n) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_ticks < n && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  {
    pc::MachineLock machine;
    clock.Set(pc::NextTickTime());  // the first tick is due
  }
  wait_for_ticks(1);
  EXPECT_EQ(g_ticks, 1);
  {
    pc::MachineLock machine;
    clock.Set(pc::NextTickTime() + 50 * period);  // fifty periods late
  }
  wait_for_ticks(2);
  // Then the next tick is due (the clock never going back): had the late one
  // come as a burst, the count would be past 3 by the time that tick has run.
  {
    pc::MachineLock machine;
    clock.Set(std::max(clock.NowSamples(), pc::NextTickTime()));
  }
  wait_for_ticks(3);
  pc::StopTimerThread();
  EXPECT_EQ(g_ticks, 3);
  pc::SetMachineClock(nullptr);
}

}  // namespace
