// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated card's chip on the machine's time line: every port write
// reaches the chip at the time of its stamp. The real-time audio output and
// the offline renderer both render through this, so the same writes at the
// same stamps give the same samples.
//
// Sample k is computed at machine time k. A write stamped t falls on master
// clock floor(72 * (t - floor(t))) of chip sample floor(t) (the bus sample
// that the chip's word k is latched at the end of); it is handed to the chip
// before that sample with its clock, and the chip's parts see it over that
// sample and the next three, in the die's slot order: it is heard from
// ceil(t) on. Writes stamped on different samples always reach the chip on
// different samples, also when one arrives late (after its sample was
// computed): it then lands on the next sample to compute, at its own clock,
// and the writes after it keep their distance of at least one sample. The
// chip reads its key bits once per sample, so a key-off and the key-on after
// it stay a new note.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "chip/ym3812.h"

namespace pc {

// A port write with its machine time, on its way to the chip.
struct StampedWrite {
  double time = 0;  // machine time, chip samples
  std::uint8_t value = 0;
  bool data = false;  // the data port (else the index port)
};

// A time on the chip's bus: master clock `clock` (0..71) of chip sample
// `sample`.
struct ChipBusTime {
  std::int64_t sample = 0;
  int clock = 0;
};

class ChipTimeline {
 public:
  // The chip sample a write stamped at time (machine time, chip samples)
  // falls in: it reaches the chip before that sample is computed.
  static std::int64_t StampSample(double time) {
    return static_cast<std::int64_t>(std::floor(time));
  }

  // Where on the bus a write stamped at time falls. (A time a whole clock
  // in, give or take the rounding of a double, is on that clock.)
  static ChipBusTime BusTimeOf(double time) {
    const std::int64_t sample = StampSample(time);
    const auto clock =
        static_cast<int>((time - static_cast<double>(sample)) * chip::kClocksPerSample + 1e-6);
    constexpr int kLast = static_cast<int>(chip::kClocksPerSample) - 1;
    return {sample, clock < kLast ? clock : kLast};
  }

  // Samples computed so far: the next one to compute has this index.
  std::int64_t Position() const { return position_; }

  // Computes samples Position() .. end - 1 into out (room for end -
  // Position()); nothing when end <= Position(). With taps (room for as
  // many), each sample's parts per channel too: exact when every call asks
  // for them.
  void GenerateTo(std::int64_t end, std::int16_t* out, chip::ChannelTaps* taps = nullptr);

  // Computes samples Position() .. end - 1 into out, applying on the way
  // every write of `writes` (oldest first: Peek() gives a StampedWrite* or
  // nullptr, Pop() takes it) that reaches the chip before end; later ones
  // stay; with taps, each sample's parts per channel as GenerateTo gives them.
  // The one loop through which the audio callback and the offline renderer
  // both render.
  template <class WriteSource>
  void RenderUntil(std::int64_t end, WriteSource& writes, std::int16_t* out,
                   chip::ChannelTaps* taps = nullptr) {
    const std::int64_t first = position_;
    const auto at_sample = [&](std::int64_t done) { return taps ? taps + done : nullptr; };
    while (const StampedWrite* w = writes.Peek()) {
      const ChipBusTime bus = BusTimeOf(w->time);
      const std::int64_t at = EffectiveSampleOfStamp(bus.sample);
      if (at >= end) break;
      GenerateTo(at, out + (position_ - first), at_sample(position_ - first));
      WriteStamped(bus, w->data, w->value);
      writes.Pop();
    }
    GenerateTo(end, out + (position_ - first), at_sample(position_ - first));
  }

  std::uint64_t LateWrites() const { return late_writes_; }

  const chip::Ym3812& Chip() const { return chip_; }

 private:
  // The sample before which a write of bus sample `stamp` reaches the chip,
  // given the writes so far: never before the present, and a sample after
  // the write before it when that was stamped on an earlier sample.
  std::int64_t EffectiveSampleOfStamp(std::int64_t stamp) const {
    std::int64_t at = stamp > position_ ? stamp : position_;
    if (stamp > last_stamp_sample_ && at <= last_applied_at_) at = last_applied_at_ + 1;
    return at;
  }
  void WriteStamped(ChipBusTime bus, bool data, std::uint8_t value) {
    if (bus.sample < position_) ++late_writes_;
    if (bus.sample > last_stamp_sample_) last_stamp_sample_ = bus.sample;
    last_applied_at_ = position_;
    if (!data) {
      chip_.WriteIndex(value);
      indexed_ = true;
    } else if (indexed_) {
      // Right after its index write (the program's OplWrite always sends
      // one): the chip lands it later than a data write sent alone.
      chip_.WriteAt(chip_.Index(), value, bus.clock);
      indexed_ = false;
    } else {
      chip_.WriteDataAt(value, bus.clock);
    }
  }

  chip::Ym3812 chip_;
  std::int64_t position_ = 0;
  std::int64_t last_stamp_sample_ = -1;
  std::int64_t last_applied_at_ = -1;
  std::uint64_t late_writes_ = 0;
  bool indexed_ = false;  // an index write came since the last data write
};

}  // namespace pc
