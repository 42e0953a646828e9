// SPDX-License-Identifier: GPL-2.0-or-later
// A picture as the files a desktop takes for an icon: a PNG (8-bit RGBA)
// and an SVG of square pixels, each picture pixel scale x scale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/icon_picture.h"

namespace icon {

std::vector<std::uint8_t> EncodePng(const Picture& picture, int scale);

// One rectangle for each run of equal pixels in a row, stacked over the rows
// below while the same run repeats; transparent pixels are left out.
std::string EncodeSvg(const Picture& picture, int scale);

}  // namespace icon
