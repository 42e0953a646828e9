// SPDX-License-Identifier: GPL-2.0-or-later
// The program's icon: six level meters over their channel digits, as the
// pattern editor shows them, drawn pixel for pixel from the program's own
// glyphs (shell/glyphs.h) on a black square with rounded corners.
#pragma once

#include <cstdint>
#include <vector>

namespace icon {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;  // a: 0 transparent, 255 opaque
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A picture of width x height pixels, rows top first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  Rgba& At(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Four character cells of 8 x 16 high, eight wide: 64 x 64 pixels.
inline constexpr int kPictureSize = 64;
// The meters' levels in half cells (the lower-half glyph is one, the full
// bar two), three cells high at most; their digits 1..6 below them.
inline constexpr int kMeterCount = 6;
inline constexpr int kMeterLevels[kMeterCount] = {3, 5, 4, 2, 5, 3};

// VGA's colours as the meters use them: the top cell red, the ones below
// green, the digits bright white.
inline constexpr Rgba kBlack{0x00, 0x00, 0x00, 0xFF};
inline constexpr Rgba kGreen{0x00, 0xAA, 0x00, 0xFF};
inline constexpr Rgba kRed{0xAA, 0x00, 0x00, 0xFF};
inline constexpr Rgba kWhite{0xFF, 0xFF, 0xFF, 0xFF};

Picture MeterPicture();

}  // namespace icon
