// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/load/tick_probe.h"

#include <algorithm>
#include <cmath>

#include "platform/pit.h"
#include "platform/port_bus.h"

namespace qm_load {
namespace {

pc::InterruptHandler program_tick = nullptr;
TickLateness figures;
double last_nominal = 0;
bool seen_a_tick = false;

void MeasuredTick() {
  const double now = pc::MachineNow();
  const double period = pc::TickPeriodSamples();
  // RunOneTick has counted this tick already: the next one is due a period on.
  const double nominal = pc::NextTickTime() - period;
  if (seen_a_tick) {
    const double gap = std::round((nominal - last_nominal) / period);
    if (gap > 1) figures.skipped += static_cast<std::uint64_t>(gap) - 1;
  }
  last_nominal = nominal;
  seen_a_tick = true;
  const double late = std::max(0.0, now - nominal);
  figures.worst_samples = std::max(figures.worst_samples, late);
  figures.total_samples += late;
  ++figures.ticks;
  program_tick();
}

}  // namespace

void InstallTickProbe() {
  program_tick = pc::GetIntVec(pc::kTimerTickVector);
  figures = {};
  seen_a_tick = false;
  pc::SetIntVec(pc::kTimerTickVector, MeasuredTick);
}

void RemoveTickProbe() {
  if (pc::GetIntVec(pc::kTimerTickVector) == &MeasuredTick)
    pc::SetIntVec(pc::kTimerTickVector, program_tick);
}

TickLateness TakeTickProbeFigures() {
  const TickLateness taken = figures;
  figures = {};
  return taken;
}

}  // namespace qm_load
