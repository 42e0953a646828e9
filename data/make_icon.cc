// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the program's icon (data/icon_picture.h) as an SVG and as a PNG of
// 256 x 256 pixels, for the desktop entry.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/build_files.h"
#include "data/image_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT.svg OUT.png\n", argv[0]);
    return 2;
  }
  constexpr int kPngSize = 256;
  const icon::Picture picture = icon::MeterPicture();
  const std::string svg = icon::EncodeSvg(picture, kPngSize / icon::kPictureSize);
  const auto* svg_bytes = reinterpret_cast<const std::uint8_t*>(svg.data());
  if (!WriteWholeFile(argv[1], std::span(svg_bytes, svg.size()))) {
    std::fprintf(stderr, "%s: write failed\n", argv[1]);
    return 1;
  }
  if (!WriteWholeFile(argv[2], icon::EncodePng(picture, kPngSize / icon::kPictureSize))) {
    std::fprintf(stderr, "%s: write failed\n", argv[2]);
    return 1;
  }
  return 0;
}
