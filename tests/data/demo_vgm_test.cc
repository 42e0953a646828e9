// SPDX-License-Identifier: GPL-2.0-or-later
// The demo song exported as VGM: an intro pass and the second pass looped,
// as the command line writes it.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/song_input.h"
#include "render/vgm_export.h"
#include "tests/support/temp_dir.h"

namespace {

// The demo's passes are alike from the second on, but the tick period is
// not a whole number of chip samples (725.33), so each pass starts at
// another fraction of a sample and its writes' times in the pass differ by
// rounding. They are the same pass all the same.
TEST(DemoVgm, LoopsTheSecondPass) {
  const qm_test::TempDir dir;
  const render::RenderInput input = render::LoadSongForRender(QM_BUILT_DEMO);
  const render::VgmExportResult result =
      render::ExportSongToVgm(input, (dir.path() / "demo.vgm").string(), {});
  EXPECT_EQ(result.loop_pass, 2);
  EXPECT_EQ(result.notice, "");
  EXPECT_NEAR(result.loop_seconds, 74.7, 0.1) << "one pass";
  EXPECT_NEAR(result.file.seconds, 2 * result.loop_seconds, 0.1) << "intro and loop";
}

}  // namespace
