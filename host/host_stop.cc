// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/host_stop.h"

#include <atomic>

#include "host/stop_guard.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace host {
namespace {

std::atomic<bool> stopped_the_program = false;

}  // namespace

void AddStopToRestoreActions(std::mutex& mutex, unsigned& generation, void (*stop)()) {
  const unsigned mine = ++generation;
  pc::AddRestoreAction([&mutex, &generation, mine, stop] {
    std::lock_guard lock(mutex);
    if (generation == mine) stop();
  });
}

void StopProgramFromHost() {
  stopped_the_program = true;
  pc::RequestStop();
}

void ForgetHostStop() {
  stopped_the_program = false;
}

bool StoppedFromOutside() {
  return guard::StopSignal() != 0 || stopped_the_program;
}

void ExitIfStoppedBySignal() {
  guard::RaiseStopSignal();
}

}  // namespace host
