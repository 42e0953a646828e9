// SPDX-License-Identifier: GPL-2.0-or-later
// The chip register writes in a port log: an index write to a base, then a
// data write to base + 1, make one register write.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/port_bus.h"

namespace qm_test {

struct RegisterWrite {
  std::uint8_t reg;
  std::uint8_t value;
  friend bool operator==(const RegisterWrite&, const RegisterWrite&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RegisterWrite& w) {
    return os << std::hex << "(" << int(w.reg) << "h, " << int(w.value) << "h)" << std::dec;
  }
};

inline std::vector<RegisterWrite> RegisterWritesAt(std::uint16_t base,
                                                   const std::vector<pc::PortAccess>& log) {
  std::vector<RegisterWrite> writes;
  int index = -1;
  for (const pc::PortAccess& a : log) {
    if (!a.is_out) continue;
    if (a.port == base) index = a.value;
    if (a.port == base + 1 && index >= 0) {
      writes.push_back({static_cast<std::uint8_t>(index), a.value});
      index = -1;
    }
  }
  return writes;
}

// The same for the machine's own port log.
inline std::vector<RegisterWrite> RegisterWritesAt(std::uint16_t base) {
  return RegisterWritesAt(base, pc::PortLog());
}

}  // namespace qm_test
