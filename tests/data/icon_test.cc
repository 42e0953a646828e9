// SPDX-License-Identifier: GPL-2.0-or-later
// The icon (data/icon_picture.h, data/image_files.h): the meters drawn from
// the program's glyphs, and the PNG and SVG read back pixel for pixel.
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "data/icon_picture.h"
#include "data/image_files.h"
#include "shell/glyphs.h"
#include "tests/support/temp_dir.h"

namespace {

using icon::Picture;
using icon::Rgba;

constexpr int kScale = 4;

// The pixels of a scale-s file as the picture's: the same picture, or not.
::testing::AssertionResult SamePixels(const Picture& got, const Picture& want) {
  if (got.width != want.width || got.height != want.height) {
    return ::testing::AssertionFailure()
           << got.width << "x" << got.height << " instead of " << want.width << "x" << want.height;
  }
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      const Rgba g = got.At(x, y);
      const Rgba w = want.At(x, y);
      if (!(g == w)) {
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " is " << +g.r << "," << +g.g << "," << +g.b << ","
               << +g.a << " instead of " << +w.r << "," << +w.g << "," << +w.b << "," << +w.a;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(IconPicture, EachMeterStandsAsHighAsItsLevelRedInTheTopCell) {
  const Picture picture = icon::MeterPicture();
  constexpr int kBottom = 47;  // the last pixel row of the third cell
  for (int m = 0; m < icon::kMeterCount; ++m) {
    SCOPED_TRACE(m);
    // The middle of the bar glyph's five columns.
    const int x = 8 * (1 + m) + 3;
    int height = 0;
    while (height <= kBottom && !(picture.At(x, kBottom - height) == icon::kBlack)) {
      const int y = kBottom - height;
      EXPECT_EQ(picture.At(x, y), y < 16 ? icon::kRed : icon::kGreen) << "row " << y;
      ++height;
    }
    EXPECT_EQ(height, 8 * icon::kMeterLevels[m]);
    // The bar is five pixels wide, with black on either side.
    for (int dx : {-2, -1, 1, 2})
      EXPECT_FALSE(picture.At(x + dx, kBottom) == icon::kBlack) << dx;
    for (int dx : {-3, 3})
      EXPECT_EQ(picture.At(x + dx, kBottom), icon::kBlack) << dx;
  }
}

TEST(IconPicture, UnderEachMeterItsDigitGlyphInWhite) {
  const Picture picture = icon::MeterPicture();
  for (int m = 0; m < icon::kMeterCount; ++m) {
    const pc::Glyph& digit = kDigitAndBarGlyphs[static_cast<std::size_t>(m)];
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool lit = (digit[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        EXPECT_EQ(picture.At(8 * (1 + m) + x, 48 + y), lit ? icon::kWhite : icon::kBlack)
            << "digit " << m + 1 << " at " << x << "," << y;
      }
    }
  }
}

TEST(IconPicture, ASquareWithRoundedCornersTheSameAtAllFour) {
  const Picture picture = icon::MeterPicture();
  ASSERT_EQ(picture.width, icon::kPictureSize);
  ASSERT_EQ(picture.height, icon::kPictureSize);
  const int last = icon::kPictureSize - 1;
  EXPECT_EQ(picture.At(0, 0).a, 0);
  EXPECT_EQ(picture.At(1, 1).a, 0);
  EXPECT_EQ(picture.At(2, 2), icon::kBlack);
  EXPECT_EQ(picture.At(0, 32), icon::kBlack);
  EXPECT_EQ(picture.At(32, 0), icon::kBlack);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool clear = picture.At(x, y).a == 0;
      EXPECT_EQ(picture.At(last - x, y).a == 0, clear) << x << "," << y;
      EXPECT_EQ(picture.At(x, last - y).a == 0, clear) << x << "," << y;
      EXPECT_EQ(picture.At(last - x, last - y).a == 0, clear) << x << "," << y;
    }
  }
}

std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

// Reads back what EncodePng writes: the chunks with their CRCs, the header,
// and the rows of one IDAT, each with filter 0. Failures fail the test.
Picture ReadPng(const std::vector<std::uint8_t>& png) {
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<std::string> types;
  std::vector<std::uint8_t> header, data;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = U32(png, at);
    const std::string type(png.begin() + static_cast<long>(at) + 4,
                           png.begin() + static_cast<long>(at) + 8);
    const std::uint8_t* body = png.data() + at + 8;
    EXPECT_EQ(crc32(0L, png.data() + at + 4, length + 4), U32(png, at + 8 + length)) << type;
    types.push_back(type);
    if (type == "IHDR") header.assign(body, body + length);
    if (type == "IDAT") data.assign(body, body + length);
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(header.size(), 13u);
  if (header.size() != 13) return {};
  const int width = static_cast<int>(U32(header, 0));
  const int height = static_cast<int>(U32(header, 4));
  EXPECT_EQ(std::vector<std::uint8_t>(header.begin() + 8, header.end()),
            (std::vector<std::uint8_t>{8, 6, 0, 0, 0}));
  const std::size_t stride = 1 + 4 * static_cast<std::size_t>(width);
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height) + 1);
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &size, data.data(), data.size()), Z_OK);
  EXPECT_EQ(size, rows.size() - 1);
  Picture picture{width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height))};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.data() + stride * static_cast<std::size_t>(y);
    EXPECT_EQ(row[0], 0) << "filter of row " << y;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 1 + 4 * x;
      picture.At(x, y) = {p[0], p[1], p[2], p[3]};
    }
  }
  return picture;
}

// The picture scaled up, as the files should show it.
Picture Scaled(const Picture& picture, int scale) {
  Picture big{
      picture.width * scale, picture.height * scale,
      std::vector<Rgba>(static_cast<std::size_t>(picture.width * picture.height * scale * scale))};
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x)
      big.At(x, y) = picture.At(x / scale, y / scale);
  }
  return big;
}

// Paints the SVG's rectangles on a clear picture of its viewBox; a pixel
// painted twice fails the test.
Picture PaintSvg(const std::string& svg, int* width, int* height) {
  std::smatch m;
  const std::regex root(R"re(<svg [^>]*width="(\d+)" height="(\d+)" viewBox="0 0 (\d+) (\d+)")re");
  EXPECT_TRUE(std::regex_search(svg, m, root)) << svg.substr(0, 300);
  if (m.empty()) return {};
  *width = std::stoi(m[1]);
  *height = std::stoi(m[2]);
  Picture picture{std::stoi(m[3]), std::stoi(m[4]), {}};
  picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
  const std::regex rect(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator();
       ++it) {
    const std::smatch& r = *it;
    const int x0 = std::stoi(r[1]), y0 = std::stoi(r[2]);
    const int w = std::stoi(r[3]), h = std::stoi(r[4]);
    const auto colour = static_cast<std::uint32_t>(std::stoul(r[5], nullptr, 16));
    const Rgba c{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                 static_cast<std::uint8_t>(colour), 255};
    EXPECT_LE(x0 + w, picture.width);
    EXPECT_LE(y0 + h, picture.height);
    for (int y = y0; y < y0 + h && y < picture.height; ++y) {
      for (int x = x0; x < x0 + w && x < picture.width; ++x) {
        EXPECT_EQ(picture.At(x, y).a, 0) << "painted twice at " << x << "," << y;
        picture.At(x, y) = c;
      }
    }
  }
  return picture;
}

TEST(IconFiles, ThePngReadsBackAsThePictureScaledUp) {
  const Picture picture = icon::MeterPicture();
  EXPECT_TRUE(SamePixels(ReadPng(icon::EncodePng(picture, kScale)), Scaled(picture, kScale)));
  EXPECT_TRUE(SamePixels(ReadPng(icon::EncodePng(picture, 1)), picture));
}

TEST(IconFiles, TheSvgPaintsThePictureOnceOver) {
  const Picture picture = icon::MeterPicture();
  int width = 0, height = 0;
  EXPECT_TRUE(SamePixels(PaintSvg(icon::EncodeSvg(picture, kScale), &width, &height), picture));
  EXPECT_EQ(width, 256);
  EXPECT_EQ(height, 256);
}

// A picture where runs start, stop and repeat at odd places: every edge case
// of stacking the runs of one row over the next.
TEST(IconFiles, TheSvgKeepsRunsThatStopAndRestart) {
  Picture picture{5, 4, std::vector<Rgba>(20)};
  const Rgba a{1, 2, 3, 255}, b{200, 100, 50, 255};
  const char* rows[] = {"aab.a", "aab.a", ".ab.a", "bbbbb"};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x)
      picture.At(x, y) = rows[y][x] == 'a' ? a : rows[y][x] == 'b' ? b : Rgba{};
  }
  int width = 0, height = 0;
  EXPECT_TRUE(SamePixels(PaintSvg(icon::EncodeSvg(picture, 3), &width, &height), picture));
  EXPECT_EQ(width, 15);
  EXPECT_EQ(height, 12);
}

// The build's files are what the encoders make of the picture.
TEST(IconFiles, TheBuildWroteThePngAndTheSvg) {
  const Picture picture = icon::MeterPicture();
  EXPECT_EQ(qm_test::ReadFile(QM_BUILT_ICON_PNG), icon::EncodePng(picture, kScale));
  const std::vector<std::uint8_t> svg = qm_test::ReadFile(QM_BUILT_ICON_SVG);
  EXPECT_EQ(std::string(svg.begin(), svg.end()), icon::EncodeSvg(picture, kScale));
}

}  // namespace
