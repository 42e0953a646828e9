// SPDX-License-Identifier: GPL-2.0-or-later
// Register streams for the chip benchmarks: writes stamped with the chip
// sample before which they land.
#pragma once

#include <cstdint>
#include <vector>

#include "chip/ym3812.h"

namespace bench {

struct TimedWrite {
  std::uint64_t sample;
  std::uint8_t reg;
  std::uint8_t value;
  int clock = -1;  // the master clock in the sample (WriteAt()), or -1: Write()
};

struct Stream {
  std::vector<TimedWrite> writes;
  std::uint64_t samples = 0;
};

// Nine melodic channels, every operator sounding, each channel retriggered
// with a new note every 60 ms; tremolo, vibrato, feedback and all four
// waveforms in use.
Stream BusyMelodic(double seconds);
// Six such channels plus the five rhythm instruments, struck in turn.
Stream Rhythm(double seconds);
// A busy second, every key released, then silence for the rest.
Stream Idle(double seconds);

// The stream with each write at a master clock of its sample, spread as a
// program's writes fall (reaching their slots over up to four samples).
Stream AtClocks(const Stream& stream);

// The part of a stream before and after `seconds`, the latter re-timed to
// start at 0.
void SplitAt(const Stream& stream, double seconds, Stream& head, Stream& tail);

// Plays the stream through the chip into out (resized to the stream's length).
void Play(const Stream& stream, chip::Ym3812& chip, std::vector<std::int16_t>& out);

}  // namespace bench
