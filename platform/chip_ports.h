// SPDX-License-Identifier: GPL-2.0-or-later
// The FM chip's ports on the bus: the AdLib ports 388h/389h and the
// SoundBlaster's FM ports at its base + 8 and + 9 (228h/229h at 220h,
// 248h/249h at 240h). An even port takes the register index, an odd one the
// data; a read of the even port is the status.
//
// The ports pass every access, stamped with its machine time, to one sink:
// the audio output's queue, the offline renderer's chip, or, with neither,
// nothing (the program runs silently).
#pragma once

#include <cstdint>

namespace pc {

class ChipSink {
 public:
  virtual ~ChipSink() = default;
  // time: machine time in chip samples; data: the odd (data) port.
  virtual void PortWrite(double time, bool data, std::uint8_t value) = 0;
  // The status at a time; a read changes nothing (a program's delay loops
  // read it dozens of times per write, and the bus skips the reads whose
  // values it drops).
  virtual std::uint8_t StatusRead(double /*time*/) { return 0; }
};

inline constexpr std::uint16_t kAdLibPort = 0x388;

// Puts the chip on the bus at 388h and at the SoundBlaster base (220h or
// 240h) + 8. Any other base leaves only the AdLib ports.
void InstallChipPorts(std::uint16_t soundblaster_base);

// The sink the ports write to; nullptr drops the writes. Set it under the
// machine lock (or before the program runs).
void SetChipSink(ChipSink* sink);
ChipSink* CurrentChipSink();

}  // namespace pc
