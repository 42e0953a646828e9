// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window_layout.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(WindowLayoutTest, TheLargestWholeScaleThatFitsCentredWithBlackAround) {
  struct Case {
    int width, height;
    FrameLayout layout;
  };
  const Case cases[] = {
      {720, 400, {1, 0, 0}},       {1440, 800, {2, 0, 0}},
      {1439, 800, {1, 359, 200}},                             // one pixel short of scale 2
      {1920, 1080, {2, 240, 140}},                            // a full HD screen: borders all round
      {3840, 2160, {5, 120, 80}},  {2000, 400, {1, 640, 0}},  // wide: side borders only
      {600, 300, {1, 0, 0}},                                  // too small: the top left part
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutInWindow(c.width, c.height), c.layout) << c.width << " x " << c.height;
}

}  // namespace
}  // namespace host
