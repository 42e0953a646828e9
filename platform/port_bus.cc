// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/port_bus.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace pc {
namespace {

class SteadyClock : public MachineClock {
 public:
  SteadyClock() : start_(std::chrono::steady_clock::now()) {}
  double NowSamples() const override {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    return elapsed.count() * kChipSampleRateHz;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

struct BusState {
  std::array<PortDevice*, 0x10000> devices{};
  const MachineClock* clock = nullptr;
  double bus_time = 0;
  bool in_tick = false;
  // The tick's nominal time, until its first access moves the bus there.
  bool tick_start_pending = false;
  double tick_start = 0;
  bool log_on = false;
  std::vector<PortAccess> log;
};

// Constant-initialised, so that every port access reaches it without a
// guard check (the program's player makes tens of accesses per sample).
constinit BusState bus_state;

BusState& Bus() {
  return bus_state;
}

const MachineClock& Clock() {
  static const SteadyClock steady;
  const MachineClock* clock = Bus().clock;
  return clock != nullptr ? *clock : steady;
}

// A foreground access starts no earlier than the clock's soonest time.
[[gnu::noinline]] void CatchUpWithClock(BusState& b) {
  b.bus_time = std::max(b.bus_time, Clock().SoonestSamples());
}

// Where the next access starts: in the foreground no earlier than the
// clock's soonest time, in a tick no earlier than the tick's start.
inline void StartAccess(BusState& b) {
  if (!b.in_tick) {
    CatchUpWithClock(b);
  } else if (b.tick_start_pending) {
    b.bus_time = std::max(b.bus_time, b.tick_start);
    b.tick_start_pending = false;
  }
}

// The time at which the next access happens; advances the bus by one cycle.
inline double TakeAccessTime() {
  BusState& b = Bus();
  StartAccess(b);
  const double t = b.bus_time;
  b.bus_time += kIoCycleSamples;
  return t;
}

inline std::uint8_t Read(BusState& b, std::uint16_t port) {
  const double t = TakeAccessTime();
  PortDevice* device = b.devices[port];
  const std::uint8_t value = device != nullptr ? device->In(port, t) : 0xFF;
  if (b.log_on) b.log.push_back({port, value, false, t});
  return value;
}

}  // namespace

void ClaimPorts(std::uint16_t first, std::uint16_t last, PortDevice* device) {
  for (std::uint32_t p = first; p <= last; ++p)
    Bus().devices[p] = device;
}

void ReleasePorts(std::uint16_t first, std::uint16_t last) {
  ClaimPorts(first, last, nullptr);
}

std::uint8_t In(std::uint16_t port) {
  return Read(Bus(), port);
}

void InDiscarding(std::uint16_t port, int count) {
  BusState& b = Bus();
  if (!b.in_tick || b.log_on) {
    for (int i = 0; i < count; ++i)
      Read(b, port);
    return;
  }
  // Within a tick the accesses' times follow from the bus time alone (the
  // player makes dozens of these reads per register write): the loop keeps
  // it in a register, adding the cycles one by one as Read() does (no
  // device's In() touches the bus), and calls no device whose reads change
  // nothing.
  if (count <= 0) return;
  StartAccess(b);
  PortDevice* device = b.devices[port];
  if (device != nullptr && device->ReadsChangeNothing(port)) device = nullptr;
  double t = b.bus_time;
  for (int i = 0; i < count; ++i) {
    if (device != nullptr) device->In(port, t);
    t += kIoCycleSamples;
  }
  b.bus_time = t;
}

void Out(std::uint16_t port, std::uint8_t value) {
  BusState& b = Bus();
  const double t = TakeAccessTime();
  if (PortDevice* device = b.devices[port]) device->Out(port, value, t);
  if (b.log_on) b.log.push_back({port, value, true, t});
}

void SetMachineClock(const MachineClock* clock) {
  Bus().clock = clock;
}
double MachineNow() {
  return Clock().NowSamples();
}

double BusTime() {
  return Bus().bus_time;
}

void BeginTickBusTime(double nominal_samples) {
  BusState& b = Bus();
  // Moved there by the tick's first access: a tick that writes nothing must
  // not hold back the foreground writes after it.
  b.tick_start = nominal_samples;
  b.tick_start_pending = true;
  b.in_tick = true;
}

void EndTickBusTime() {
  BusState& b = Bus();
  b.in_tick = false;
  b.tick_start_pending = false;
}

void EnablePortLog(bool on) {
  Bus().log_on = on;
}
const std::vector<PortAccess>& PortLog() {
  return Bus().log;
}
void ClearPortLog() {
  Bus().log.clear();
}

void ResetPortBus() {
  BusState& b = Bus();
  b.devices.fill(nullptr);
  b.bus_time = 0;
  b.in_tick = false;
  b.tick_start_pending = false;
  b.log_on = false;
  b.log.clear();
}

}  // namespace pc
