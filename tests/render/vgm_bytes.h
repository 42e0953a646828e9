// SPDX-License-Identifier: GPL-2.0-or-later
// Builds VGM files in memory for the reader's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace render_test {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v);

struct VgmFields {
  std::uint32_t version = 0x151;
  std::uint32_t clock_hz = 3'579'545;
  std::uint32_t data_offset = 0xCC;  // relative to 34h: data at 100h
  std::int64_t total = -1;           // total samples; -1: the sum of the waits given
  std::uint64_t waits = 0;           // what the commands wait, for total = -1
  bool end_command = true;
};

// A whole file: 256-byte header, then the commands (and 66h unless told not).
Bytes Vgm(const Bytes& commands, const VgmFields& fields = {});

}  // namespace render_test
