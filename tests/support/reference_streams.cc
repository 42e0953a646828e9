// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/reference_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "render/vgm_file.h"
#include "render/vgm_reader.h"
#include "render/vgm_renderer.h"

namespace qm_test {

std::string ReferenceDir() {
  const char* root = std::getenv("QM_SOURCE_DIR");
  return root != nullptr ? std::string(root) + "/tests/chip/reference/" : QM_REFERENCE_DIR;
}

std::vector<std::int16_t> RenderReference(const std::string& name, chip::Ym3812::Output output) {
  const render::VgmLog log = render::ReadVgm(render::ReadWholeFile(ReferenceDir() + name + ".vgm"));
  render::VgmRenderer renderer(log, output);
  std::vector<std::int16_t> out(renderer.TotalSamples());
  EXPECT_EQ(renderer.Render(out), out.size());
  return out;
}

std::vector<std::int16_t> RenderReferenceCountingFromZero(const std::string& name,
                                                          chip::Ym3812::Output output) {
  const render::VgmLog log = render::ReadVgm(render::ReadWholeFile(ReferenceDir() + name + ".vgm"));
  chip::Ym3812 chip;
  chip.SetOutput(output);
  const std::uint64_t total = render::ChipSampleAt(log.total_samples, log.clock_hz);
  std::vector<std::int16_t> out(total + 1);
  std::uint64_t at = 0;
  for (const render::VgmWrite& w : log.writes) {
    const std::uint64_t before = std::min(render::ChipSampleAt(w.time, log.clock_hz) + 1, total);
    chip.Generate(out.data() + at, before - at);
    at = before;
    chip.Write(w.reg, w.value);
  }
  chip.Generate(out.data() + at, out.size() - at);
  out.erase(out.begin());
  return out;
}

}  // namespace qm_test
