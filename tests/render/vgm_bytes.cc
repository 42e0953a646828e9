// SPDX-License-Identifier: GPL-2.0-or-later
#include "vgm_bytes.h"

#include <algorithm>

namespace render_test {

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes Vgm(const Bytes& commands, const VgmFields& fields) {
  Bytes b(0x100, 0);
  b[0] = 'V';
  b[1] = 'g';
  b[2] = 'm';
  b[3] = ' ';
  Put32(b, 0x08, fields.version);
  Put32(b, 0x18,
        static_cast<std::uint32_t>(fields.total < 0 ? static_cast<std::int64_t>(fields.waits)
                                                    : fields.total));
  Put32(b, 0x34, fields.data_offset);
  Put32(b, 0x50, fields.clock_hz);
  b.resize(0x100 + commands.size() + (fields.end_command ? 1 : 0), 0x66);
  std::copy(commands.begin(), commands.end(), b.begin() + 0x100);
  Put32(b, 0x04, static_cast<std::uint32_t>(b.size() - 4));
  return b;
}

}  // namespace render_test
