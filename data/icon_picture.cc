// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/icon_picture.h"

#include "shell/glyphs.h"

namespace icon {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kCornerRadius = 6;
// The glyphs' places in kDigitAndBarGlyphs: the digits 1..9, then the bars.
constexpr int kLowerHalfBar = 9;
constexpr int kFullBar = 10;

// Whether a pixel lies outside the square's rounded corners: its centre
// beyond the radius from the centre of the corner's circle.
bool OutsideCorners(int x, int y) {
  auto distance = [](int p) {
    if (p < kCornerRadius) return kCornerRadius - p - 0.5;
    if (p >= kPictureSize - kCornerRadius) return p - (kPictureSize - kCornerRadius) + 0.5;
    return 0.0;
  };
  const double dx = distance(x);
  const double dy = distance(y);
  return dx > 0 && dy > 0 && dx * dx + dy * dy > kCornerRadius * kCornerRadius;
}

// Sets the glyph's lit pixels in the cell at column, row (in cells).
void DrawGlyph(Picture& picture, int glyph, int column, int row, Rgba colour) {
  const pc::Glyph& rows = kDigitAndBarGlyphs[static_cast<std::size_t>(glyph)];
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (rows[static_cast<std::size_t>(y)] & (0x80 >> x))
        picture.At(column * kCellWidth + x, row * kCellHeight + y) = colour;
    }
  }
}

}  // namespace

Picture MeterPicture() {
  Picture picture{kPictureSize, kPictureSize,
                  std::vector<Rgba>(static_cast<std::size_t>(kPictureSize * kPictureSize))};
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x)
      picture.At(x, y) = OutsideCorners(x, y) ? Rgba{} : kBlack;
  }
  constexpr int kMeterCells = 3;
  constexpr int kDigitRow = kMeterCells;
  for (int m = 0; m < kMeterCount; ++m) {
    const int column = 1 + m;
    // Bottom up, as the meters fill: two half cells a cell.
    for (int cell = 0; cell < kMeterCells; ++cell) {
      const int filled = kMeterLevels[m] - 2 * cell;
      if (filled <= 0) break;
      const int row = kMeterCells - 1 - cell;
      DrawGlyph(picture, filled >= 2 ? kFullBar : kLowerHalfBar, column, row,
                row == 0 ? kRed : kGreen);
    }
    DrawGlyph(picture, m, column, kDigitRow, kWhite);
  }
  return picture;
}

}  // namespace icon
