// SPDX-License-Identifier: GPL-2.0-or-later
// A deterministic register stream that exercises the whole chip: all
// channels, waveforms, feedback, both connections, tremolo and vibrato,
// rhythm mode, CSM with timer 1, key changes one sample apart and at once.
#pragma once

#include <cstdint>
#include <vector>

namespace chip_test {

struct SongWrite {
  std::uint64_t sample;  // applied before this sample
  std::uint8_t reg;
  std::uint8_t value;
};

std::vector<SongWrite> TestSong(std::uint64_t samples, std::uint32_t seed);

}  // namespace chip_test
