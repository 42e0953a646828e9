// SPDX-License-Identifier: GPL-2.0-or-later
// The programmable interval timer (channel 0), the user timer interrupt 1Ch
// and the timer thread that raises it.
//
// The program programs the rate through ports 43h and 40h and hooks 1Ch; the
// timer thread then calls the hook at that rate against absolute deadlines,
// each call under the machine lock. Tick k of a rate that began at machine
// time b is due at b + k * period; its chip writes start at that nominal time.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr double kPitClockHz = 1'193'182.0;
inline constexpr std::uint8_t kTimerTickVector = 0x1C;

using InterruptHandler = void (*)();

// The interrupt vector table, as far as the program uses it (1Ch). A vector
// never set holds a handler that does nothing (the BIOS's).
InterruptHandler GetIntVec(std::uint8_t vector);
void SetIntVec(std::uint8_t vector, InterruptHandler handler);

// Channel 0's divisor as programmed: 1..65536 (a written 0 means 65,536).
std::uint32_t PitDivisor();
double TickPeriodSamples();  // chip samples per tick at the current divisor
double TickRateHz();

// The timer's state as the program found it; restored on every way out.
struct TimerState {
  InterruptHandler handler = nullptr;
  std::uint32_t divisor = 65536;
};
TimerState SaveTimerState();
void RestoreTimerState(const TimerState& state);

// Puts the PIT on the port bus (40h..43h) with the power-on divisor 65,536.
void InstallPit();

// Runs one tick now, on the calling thread: takes the machine lock (unless
// the thread holds it), sets the bus time to the tick's nominal time and calls
// the 1Ch handler. Returns that nominal time. For hosts that run the timer
// themselves (tests, the offline renderer) while the timer thread is off.
double RunOneTick();
// The nominal machine time of the next tick.
double NextTickTime();

// The timer thread: calls RunOneTick at every due time of the machine clock.
// A tick that is late by more than a period is run once, not in a burst.
void StartTimerThread();
void StopTimerThread();

}  // namespace pc
