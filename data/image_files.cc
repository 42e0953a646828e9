// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/image_files.h"

#include <zlib.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>

namespace icon {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// length, type, data, and the CRC-32 of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

std::string Hex(const Rgba& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture, int scale) {
  const auto width = static_cast<std::uint32_t>(picture.width * scale);
  const auto height = static_cast<std::uint32_t>(picture.height * scale);
  std::vector<std::uint8_t> rows;
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);  // filter type None
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgba& c = picture.At(static_cast<int>(x) / scale, static_cast<int>(y) / scale);
      rows.insert(rows.end(), {c.r, c.g, c.b, c.a});
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  packed.resize(packed_size);

  std::vector<std::uint8_t> header;
  PutU32(header, width);
  PutU32(header, height);
  // 8 bits a sample, colour type 6 (RGBA), deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

std::string EncodeSvg(const Picture& picture, int scale) {
  struct Open {
    int y = 0;
    int height = 0;
  };
  // Open rectangles by their run (first x, end x, colour) in the row above.
  using Run = std::tuple<int, int, std::uint32_t>;
  auto key = [](const Rgba& c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; };
  std::map<Run, Open> open;
  std::string rects;
  auto close = [&](const Run& run, const Open& o) {
    const auto [x0, x1, colour] = run;
    const Rgba c{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                 static_cast<std::uint8_t>(colour), 255};
    rects += "<rect x=\"" + std::to_string(x0) + "\" y=\"" + std::to_string(o.y) + "\" width=\"" +
             std::to_string(x1 - x0) + "\" height=\"" + std::to_string(o.height) + "\" fill=\"" +
             Hex(c) + "\"/>\n";
  };
  for (int y = 0; y <= picture.height; ++y) {
    std::map<Run, Open> next;
    for (int x = 0; y < picture.height && x < picture.width;) {
      const Rgba& c = picture.At(x, y);
      int end = x + 1;
      while (end < picture.width && picture.At(end, y) == c)
        ++end;
      if (c.a != 0) {
        const Run run{x, end, key(c)};
        const auto above = open.find(run);
        if (above != open.end()) {
          next[run] = {above->second.y, above->second.height + 1};
          open.erase(above);
        } else {
          next[run] = {y, 1};
        }
      }
      x = end;
    }
    for (const auto& [run, o] : open)
      close(run, o);
    open = std::move(next);
  }
  const std::string size = std::to_string(picture.width * scale);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- SPDX-License-Identifier: GPL-2.0-or-later -->\n"
         "<!-- Quavermill's icon, drawn by data/make_icon.cc from the program's own glyphs. -->\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         size + "\" height=\"" + std::to_string(picture.height * scale) + "\" viewBox=\"0 0 " +
         std::to_string(picture.width) + " " + std::to_string(picture.height) +
         "\" shape-rendering=\"crispEdges\">\n" + rects + "</svg>\n";
}

}  // namespace icon
