// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzes the VGM reader, and the chip with what it reads: any bytes either
// read as a YM3812 log or fail with a FormatError, and nothing is read out
// of bounds. Seed it with the recordings' streams:
//   build/fuzz/fuzz/vgm/vgm_fuzz -max_total_time=60 NEW_CORPUS tests/chip/reference
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "chip/ym3812.h"
#include "platform/byte_cursor.h"
#include "render/vgm_reader.h"
#include "render/vgm_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  render::VgmLog log;
  try {
    log = render::ReadVgm(bytes);
  } catch (const pc::FormatError&) {
    // The check before a streamed render must refuse it too.
    try {
      render::CheckVgm(bytes);
    } catch (const pc::FormatError&) {
      return 0;
    }
    __builtin_trap();
  }
  // The streamed render takes the same writes as the whole log's.
  {
    const render::MemoryBytes file(bytes);
    render::VgmRenderer streamed(file, render::CheckVgm(file));
    render::VgmRenderer whole(log);
    std::vector<std::int16_t> a(4096);
    std::vector<std::int16_t> b(4096);
    for (int i = 0; i < 4; ++i) {
      const std::size_t n = streamed.Render(a);
      if (whole.Render(b) != n || a != b) __builtin_trap();
      if (n == 0) break;
    }
  }
  // The start of the log under the timing rule...
  render::VgmRenderer renderer(log);
  std::vector<std::int16_t> out(4096);
  for (int i = 0; i < 4 && renderer.Render(out) > 0; ++i) {
  }
  // ...and every write it holds, one sample apart.
  chip::Ym3812 chip;
  for (const render::VgmWrite& w : log.writes) {
    chip.Write(w.reg, w.value);
    chip.Generate(out.data(), 1);
  }
  return 0;
}
