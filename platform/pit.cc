// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/machine_lock.h"
#include "platform/port_bus.h"

namespace pc {
namespace {

void BiosTickHandler() {}

constexpr std::uint16_t kChannel0Port = 0x40;
constexpr double kLongestSleepSeconds = 0.05;
constexpr std::uint16_t kControlPort = 0x43;

struct PitState {
  std::array<InterruptHandler, 256> vectors{};
  std::uint32_t divisor = 65536;
  // Write sequence of channel 0 after a control byte: access mode bits 5..4.
  std::uint8_t access_mode = 3;
  bool expect_high = false;
  std::uint8_t low_byte = 0;
  // The tick schedule: tick k of the current rate is due at base + k * period.
  double base_time = 0;
  std::uint64_t ticks_at_base = 0;
  std::uint64_t ticks_run = 0;
};

PitState& Pit() {
  static PitState pit;
  return pit;
}

double PeriodSamples(std::uint32_t divisor) {
  return divisor / kPitClockHz * kChipSampleRateHz;
}

// The new rate takes effect with the next tick, counted from the present.
void SetDivisor(std::uint32_t divisor) {
  PitState& p = Pit();
  const double next_due = NextTickTime();
  p.divisor = divisor;
  p.base_time = next_due;
  p.ticks_at_base = p.ticks_run;
}

class PitDevice : public PortDevice {
 public:
  std::uint8_t In(std::uint16_t, double) override { return 0; }
  void Out(std::uint16_t port, std::uint8_t value, double) override {
    PitState& p = Pit();
    if (port == kControlPort) {
      if ((value >> 6) != 0) return;  // channels 1 and 2 drive nothing here
      p.access_mode = (value >> 4) & 3;
      p.expect_high = p.access_mode == 2;
      return;
    }
    if (port != kChannel0Port || p.access_mode == 0) return;
    if (p.access_mode == 3 && !p.expect_high) {
      p.low_byte = value;
      p.expect_high = true;
      return;
    }
    const std::uint8_t low = p.access_mode == 1 ? value : (p.access_mode == 3 ? p.low_byte : 0);
    const std::uint8_t high = p.access_mode == 1 ? 0 : value;
    const std::uint32_t d = static_cast<std::uint32_t>(high) << 8 | low;
    SetDivisor(d == 0 ? 65536 : d);
    p.expect_high = false;
  }
};

struct TimerThread {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread thread;
  std::atomic<bool> stop = false;
};

TimerThread& Thread() {
  static TimerThread t;
  return t;
}

void TimerLoop() {
  TimerThread& t = Thread();
  while (!t.stop.load()) {
    double due;
    double now;
    {
      MachineLock machine;
      due = NextTickTime();
      now = MachineNow();
      const double period = TickPeriodSamples();
      if (now - due > period) {
        // Late by more than a period (the machine was stopped in a debugger,
        // the host was suspended): skip to the latest due tick, run it once.
        const auto behind = static_cast<std::uint64_t>((now - due) / period);
        Pit().ticks_run += behind;
        due = NextTickTime();
      }
    }
    if (now >= due) {
      RunOneTick();
      continue;
    }
    // Sleep until the tick is due by the steady rate, then read the clock
    // again: the master clock may be the audio device's, which runs a little
    // faster or slower. The cap bounds the wait after a jump of that clock.
    const double wait_s = std::min((due - now) / kChipSampleRateHz, kLongestSleepSeconds);
    std::unique_lock lock(t.mutex);
    t.wake.wait_for(lock, std::chrono::duration<double>(wait_s), [&] { return t.stop.load(); });
  }
}

}  // namespace

InterruptHandler GetIntVec(std::uint8_t vector) {
  InterruptHandler h = Pit().vectors[vector];
  return h != nullptr ? h : &BiosTickHandler;
}

void SetIntVec(std::uint8_t vector, InterruptHandler handler) {
  Pit().vectors[vector] = handler;
}

std::uint32_t PitDivisor() {
  return Pit().divisor;
}
double TickPeriodSamples() {
  return PeriodSamples(Pit().divisor);
}
double TickRateHz() {
  return kPitClockHz / Pit().divisor;
}

TimerState SaveTimerState() {
  return {GetIntVec(kTimerTickVector), Pit().divisor};
}

void RestoreTimerState(const TimerState& state) {
  SetIntVec(kTimerTickVector, state.handler);
  if (state.divisor != Pit().divisor) SetDivisor(state.divisor);
}

void InstallPit() {
  static PitDevice device;
  PitState& p = Pit();
  p = PitState{};
  ClaimPorts(kChannel0Port, kControlPort, &device);
}

double NextTickTime() {
  const PitState& p = Pit();
  return p.base_time + static_cast<double>(p.ticks_run - p.ticks_at_base) * TickPeriodSamples();
}

double RunOneTick() {
  MachineLockIfNeeded machine;
  const double nominal = NextTickTime();
  ++Pit().ticks_run;
  BeginTickBusTime(nominal);
  GetIntVec(kTimerTickVector)();
  EndTickBusTime();
  return nominal;
}

void StartTimerThread() {
  TimerThread& t = Thread();
  if (t.thread.joinable()) return;
  {
    MachineLockIfNeeded machine;
    // The schedule starts now: no burst of ticks for the time before.
    PitState& p = Pit();
    p.base_time = MachineNow();
    p.ticks_at_base = p.ticks_run;
  }
  t.stop = false;
  t.thread = std::thread(TimerLoop);
}

void StopTimerThread() {
  TimerThread& t = Thread();
  if (!t.thread.joinable()) return;
  {
    std::lock_guard lock(t.mutex);
    t.stop = true;
  }
  t.wake.notify_all();
  MachineUnlock let_the_last_tick_finish;
  t.thread.join();
}

}  // namespace pc
