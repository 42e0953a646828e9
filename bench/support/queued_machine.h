// SPDX-License-Identifier: GPL-2.0-or-later
// The machine as the benchmarks of the tick and the audio path run it: just
// powered on, a manual clock, and the chip ports writing into the audio
// output's queue as when the program plays. Puts the steady clock and no
// sink back at the end.
#pragma once

#include "host/audio_queue.h"
#include "platform/chip_ports.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/port_bus.h"

namespace bench {

class QueuedMachine {
 public:
  QueuedMachine() {
    pc::PowerOn();
    pc::SetMachineClock(&clock_);
    pc::SetChipSink(&sink_);
  }
  ~QueuedMachine() {
    pc::MachineLockIfNeeded machine;
    pc::SetChipSink(nullptr);
    pc::SetMachineClock(nullptr);
  }
  QueuedMachine(const QueuedMachine&) = delete;
  QueuedMachine& operator=(const QueuedMachine&) = delete;

  pc::ManualClock& Clock() { return clock_; }
  host::ChipWriteQueue& Queue() { return queue_; }

 private:
  pc::ManualClock clock_;
  host::ChipWriteQueue queue_;
  host::QueueChipSink sink_{queue_};
};

}  // namespace bench
