// SPDX-License-Identifier: GPL-2.0-or-later
// The two timers and their status flags. Timer 1 counts every 4 samples
// (80.5 us), timer 2 every 16 (321.8 us), on ticks of free-running
// prescalers; an 8-bit counter loads the preset when started, counts up on
// each tick, and on passing FFh raises its flag (unless masked) and reloads
// the preset. Because the prescalers run on, the first period after a
// start is up to one tick short.
//
// Ticks fall at the end of the samples whose count since reset is a
// multiple of the tick length; the timers are advanced a block of samples
// at a time with the same result as stepping each sample.
#pragma once

#include <cstdint>

namespace chip {

inline constexpr unsigned kSamplesPerTimer1Tick = 4;
inline constexpr unsigned kSamplesPerTimer2Tick = 16;
inline constexpr std::uint8_t kStatusIrq = 0x80;
inline constexpr std::uint8_t kStatusTimer1 = 0x40;
inline constexpr std::uint8_t kStatusTimer2 = 0x20;
// Bits 2 and 1 of a YM3812's status read as 1 (0 on its OPL3 successor).
inline constexpr std::uint8_t kStatusAlwaysSet = 0x06;

// The registers the timers (and the LFOs, which step with them) read: 02h,
// 03h, 04h, 08h and 01h, as they see them.
struct TimerRegisters {
  std::uint8_t preset1 = 0;  // 02h
  std::uint8_t preset2 = 0;  // 03h
  std::uint8_t control = 0;  // 04h, as last stored (IRQ reset writes are not)
  std::uint8_t mode = 0;     // 08h
  std::uint8_t test = 0;     // 01h

  bool Timer1Masked() const { return (control & 0x40) != 0; }
  bool Timer2Masked() const { return (control & 0x20) != 0; }
  bool Timer2Started() const { return (control & 0x02) != 0; }
  bool Timer1Started() const { return (control & 0x01) != 0; }
  bool CsmMode() const { return (mode & 0x80) != 0; }
};

struct Timer {
  std::uint8_t counter = 0;

  struct Result {
    bool overflowed = false;     // at least once in the samples advanced
    bool reloaded_last = false;  // overflowed at the end of the last of them
  };
  // Advances a running timer by `samples` samples after `done` samples
  // since reset, with `ticks` samples per count.
  Result Advance(std::uint8_t preset, unsigned ticks, std::uint64_t done, std::uint64_t samples);
  // One count; true when it overflows (and reloads the preset).
  bool Count(std::uint8_t preset) {
    if (++counter != 0) return false;
    counter = preset;
    return true;
  }
  // Samples until the next overflow, counting the one it happens at.
  std::uint64_t SamplesUntilOverflow(unsigned ticks, std::uint64_t done) const;
};

}  // namespace chip
