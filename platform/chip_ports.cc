// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/chip_ports.h"

#include "platform/port_bus.h"

namespace pc {
namespace {

struct ChipPortsState {
  ChipSink* sink = nullptr;
};

constinit ChipPortsState chip_ports_state;  // no guard check per port access

ChipPortsState& State() {
  return chip_ports_state;
}

class ChipPorts : public PortDevice {
 public:
  std::uint8_t In(std::uint16_t port, double time) override {
    ChipSink* sink = State().sink;
    // The odd port has no readable register on this chip; the bus floats.
    if ((port & 1) != 0) return 0xFF;
    return sink != nullptr ? sink->StatusRead(time) : 0;
  }
  void Out(std::uint16_t port, std::uint8_t value, double time) override {
    if (ChipSink* sink = State().sink) sink->PortWrite(time, (port & 1) != 0, value);
  }
  // The status read is the chip's only readable register, and reading it
  // changes nothing (ChipSink).
  bool ReadsChangeNothing(std::uint16_t) const override { return true; }
};

}  // namespace

void InstallChipPorts(std::uint16_t soundblaster_base) {
  static ChipPorts ports;
  ReleasePorts(0x228, 0x229);
  ReleasePorts(0x248, 0x249);
  ClaimPorts(kAdLibPort, kAdLibPort + 1, &ports);
  if (soundblaster_base == 0x220 || soundblaster_base == 0x240) {
    const auto fm = static_cast<std::uint16_t>(soundblaster_base + 8);
    ClaimPorts(fm, fm + 1, &ports);
  }
}

void SetChipSink(ChipSink* sink) {
  State().sink = sink;
}
ChipSink* CurrentChipSink() {
  return State().sink;
}

}  // namespace pc
