// SPDX-License-Identifier: GPL-2.0-or-later
// The register streams of tests/chip/die/ (die/README.md): each write with
// the master clock of its data-port pulse, and the length and parts of the
// recording made from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chip/ym3812.h"

namespace chip_testing {

struct DieWrite {
  std::uint64_t clock;  // master clocks since the reset
  std::uint8_t reg;
  std::uint8_t value;
  bool data_only = false;  // a data write alone: the index stood from the write before
};

struct DieSegment {
  std::string name;
  std::size_t first;
  std::size_t end;
};

struct DieStream {
  std::vector<DieWrite> writes;
  std::size_t samples = 0;
  std::vector<DieSegment> segments;
  bool has_noise = false;
  std::uint32_t noise = 0;  // the die's noise register at T = 0 (`# noise`)
};

// The folder of the die streams and recordings, ending in "/".
std::string DieDir();

// Reads die/NAME.writes (an empty stream, with a test failure, if it cannot).
DieStream ReadDieStream(const std::string& name);

// The stream's samples rendered through chip (as it stands: fresh from
// reset for the recordings), each write handed over before the sample its
// pulse falls in, at its master clock there: by WriteAt(), or WriteDataAt()
// for a data write alone; at most `chunk` samples per Generate() call.
std::vector<std::int16_t> RenderDie(const DieStream& stream, chip::Ym3812& chip,
                                    std::size_t chunk = 1 << 20);

}  // namespace chip_testing
