// The two timers and their status flags. Timer 1 counts every 4 samples
// (80.5 us), timer 2 every 16 (321.8 us), from free-running prescalers; an
// 8-bit counter loads the preset when started, counts up, and on passing
// FFh raises its flag (unless masked) and reloads the preset.
//
// Timers step at the end of each sample; they are advanced a block of
// samples at a time with the same result as stepping each sample.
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

struct Timer {
  std::uint8_t counter = 0;
  bool running = false;  // started and loaded

  struct Result {
    bool overflowed = false;     // at least once in the samples advanced
    bool reloaded_last = false;  // loaded or reloaded at the end of the last of them
  };
  // Advances by `samples` samples after `done` samples since reset, with
  // `ticks` samples per count.
  Result Advance(bool started, std::uint8_t preset, unsigned ticks, std::uint64_t done,
                 std::uint64_t samples);
  // Samples until the next load or reload, counting the one it happens at;
  // 0 when the timer is stopped.
  std::uint64_t SamplesUntilReload(bool started, unsigned ticks, std::uint64_t done) const;
};

}  // namespace chip
