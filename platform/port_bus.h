// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's I/O port bus and its clock.
//
// Devices claim port ranges; an unclaimed port reads FFh and drops writes, as
// on a real PC. Every access takes one I/O cycle of machine time (0.7 us), so
// a burst of port writes is spread over time as on the real bus. Machine time
// is counted in chip samples (master clock / 72), with a fraction.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

inline constexpr double kChipSampleRateHz = 3'579'545.0 / 72.0;  // 49,715.9 Hz
inline constexpr double kIoCycleSeconds = 0.7e-6;
inline constexpr double kIoCycleSamples = kIoCycleSeconds * kChipSampleRateHz;

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  // time: the machine time of the access, in chip samples.
  virtual std::uint8_t In(std::uint16_t port, double time) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value, double time) = 0;
  // Whether a read of the port changes nothing but the bus time (as a status
  // port's): a read whose value is not needed then needs no call of In().
  virtual bool ReadsChangeNothing(std::uint16_t /*port*/) const { return false; }
};

// The device answers ports first..last from now on (replacing any other).
void ClaimPorts(std::uint16_t first, std::uint16_t last, PortDevice* device);
// The ports first..last have nothing behind them from now on.
void ReleasePorts(std::uint16_t first, std::uint16_t last);

std::uint8_t In(std::uint16_t port);
// count reads of the port whose values are not needed (a program's delay
// loop on a status port): the same accesses as count calls of In().
void InDiscarding(std::uint16_t port, int count);
void Out(std::uint16_t port, std::uint8_t value);

// The present machine time as the foreground sees it. The clock that answers
// is replaceable: by default a steady clock counted from the first call; the
// audio output sets its device clock as the master; tests and the offline
// renderer set a manual one.
class MachineClock {
 public:
  virtual ~MachineClock() = default;
  virtual double NowSamples() const = 0;
  // The earliest time a foreground access can take and still be heard at
  // its time: with an audio device, the first chip sample that its callback
  // has not computed yet, which lies before the present (the present keeps
  // a margin for the tick's wake-up that a key does not need). Never after
  // NowSamples().
  virtual double SoonestSamples() const { return NowSamples(); }
};
void SetMachineClock(const MachineClock* clock);  // nullptr: the steady clock
double MachineNow();

// A clock that stands still until it is set: for tests and offline rendering.
class ManualClock : public MachineClock {
 public:
  double NowSamples() const override { return now_; }
  void Set(double samples) { now_ = samples; }

 private:
  double now_ = 0;
};

// Bus time: where the next access lands. A tick's accesses start at the
// tick's nominal time (BeginTickBusTime; a tick without accesses leaves the
// bus time alone); a foreground access starts at the clock's soonest time;
// the bus time never goes back.
double BusTime();
void BeginTickBusTime(double nominal_samples);
void EndTickBusTime();

// The log of port traffic, for tests. Off by default.
struct PortAccess {
  std::uint16_t port;
  std::uint8_t value;
  bool is_out;
  double time;  // chip samples
  friend bool operator==(const PortAccess&, const PortAccess&) = default;
};
void EnablePortLog(bool on);
const std::vector<PortAccess>& PortLog();
void ClearPortLog();

// Back to a bus with nothing on it: no devices, bus time 0, log off and empty.
void ResetPortBus();

}  // namespace pc
