// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program's timer tick on a virtual clock and returns the chip's
// samples: a tick at its nominal time, then exactly the chip samples up to
// the next tick's (the fraction of a sample carried on in the machine time).
// The writes go through the same chip time line as the real-time output, so
// the same ticks and writes give the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/chip_ports.h"
#include "platform/chip_timeline.h"
#include "platform/port_bus.h"

namespace render {

// A port write as the chip took it: its stamp, and the chip sample it took
// effect from (the time line keeps writes of different stamps on different
// samples, so this can be later than the stamp's own sample).
struct AppliedWrite {
  pc::StampedWrite write;
  std::int64_t sample = 0;
};

class OfflineRenderer {
 public:
  // Puts its sink on the chip ports and its virtual clock on the machine,
  // which is powered on; the caller installs the tick and sets its rate. The
  // clock starts at the next tick's time.
  OfflineRenderer();
  // Takes the sink and the clock off the machine.
  ~OfflineRenderer();
  OfflineRenderer(const OfflineRenderer&) = delete;
  OfflineRenderer& operator=(const OfflineRenderer&) = delete;

  // One tick, then its samples, appended to out. Between two calls the
  // clock stands at the next tick's time: foreground writes land there.
  // With taps, each sample's parts per channel are appended to it; they are
  // exact when every tick since the renderer was made asked for them.
  void RenderTick(std::vector<std::int16_t>& out, std::vector<chip::ChannelTaps>* taps = nullptr);
  std::vector<std::int16_t> RenderTicks(int ticks);

  // The writes that the last RenderTick applied, oldest first: the
  // foreground's since the tick before, then the tick's own. For renders
  // beside this one (one chip per channel) and for the register log.
  std::span<const AppliedWrite> LastWrites() const { return writes_.Applied(); }

  const pc::ChipTimeline& Timeline() const { return timeline_; }
  pc::ManualClock& Clock() { return clock_; }

 private:
  // The writes since the last render, oldest first. Port writes arrive
  // inside the tick, so they are only kept there (the room is taken once,
  // far more than a tick writes); the samples are computed after it.
  class WriteList : public pc::ChipSink {
   public:
    explicit WriteList(const pc::ChipTimeline& timeline);
    void PortWrite(double time, bool data, std::uint8_t value) override;
    // The time line's write source: Pop() is called right after the time
    // line applied the write, at its Position().
    const pc::StampedWrite* Peek() const;
    void Pop();
    // Forgets the writes applied before; keeps any not yet due.
    void StartTick();
    std::span<const AppliedWrite> Applied() const { return applied_; }

   private:
    const pc::ChipTimeline& timeline_;
    std::vector<pc::StampedWrite> writes_;
    std::size_t next_ = 0;
    std::vector<AppliedWrite> applied_;
  };

  pc::ManualClock clock_;
  pc::ChipTimeline timeline_;
  WriteList writes_{timeline_};
};

}  // namespace render
