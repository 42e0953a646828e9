#include "tests/support/reference_streams.h"

#include <gtest/gtest.h>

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

}  // namespace qm_test
