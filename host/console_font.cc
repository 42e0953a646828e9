// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/console_font.h"

#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/byte_cursor.h"

namespace host {
namespace {

constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t kGzipMagic[2] = {0x1F, 0x8B};
constexpr std::uint8_t kMode512 = 0x01;
// A PSF1 font is 4 bytes, 512 glyphs of up to 32 bytes and a Unicode table
// of a few kilobytes: anything past this is not one.
constexpr std::size_t kMaxFontBytes = 256 * 1024;

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

std::vector<std::uint8_t> Gunzip(std::span<const std::uint8_t> packed) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw pc::FormatError("cannot start gzip");
  std::vector<std::uint8_t> out(kMaxFontBytes + 1);
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const std::size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  if (status == Z_BUF_ERROR && produced == out.size())
    throw pc::FormatError("larger than a console font once unpacked");
  if (status != Z_STREAM_END) throw pc::FormatError("damaged gzip data");
  out.resize(produced);
  return out;
}

pc::Font DecodePsf1(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, kPsf2Magic)) throw pc::FormatError("a PSF2 font; a PSF1 font is needed");
  if (!StartsWith(bytes, kPsf1Magic)) throw pc::FormatError("not a PSF1 console font");
  pc::ByteCursor in(bytes);
  in.Skip(2, "magic");
  const std::uint8_t mode = in.U8("mode");
  const std::uint8_t height = in.U8("glyph size");
  if (height != pc::kGlyphRows)
    throw pc::FormatError("glyphs of " + std::to_string(height) + " rows; the VGA's are 16");
  const std::size_t glyphs = (mode & kMode512) ? 512 : 256;
  if (in.remaining() < glyphs * pc::kGlyphRows)
    throw pc::FormatError("cut short: " + std::to_string(in.remaining() / pc::kGlyphRows) + " of " +
                          std::to_string(glyphs) + " glyphs");
  pc::Font font{};
  for (pc::Glyph& glyph : font) {
    for (std::uint8_t& row : glyph)
      row = in.U8("glyph");
  }
  return font;
}

}  // namespace

std::filesystem::path BaseFontPath() {
  const char* dir = std::getenv("QUAVERMILL_CONSOLEFONTS");
  const std::filesystem::path base = dir != nullptr && *dir != '\0' ? dir : kConsoleFontDirectory;
  return base / kBaseFontFile;
}

pc::Font DecodeConsoleFont(std::span<const std::uint8_t> file) {
  if (StartsWith(file, kGzipMagic)) {
    const std::vector<std::uint8_t> unpacked = Gunzip(file);
    return DecodePsf1(unpacked);
  }
  return DecodePsf1(file);
}

std::optional<std::string> LoadBaseFont(pc::Font& font) {
  const std::filesystem::path path = BaseFontPath();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    return "--window needs the console font " + path.string() + " (Debian's package " +
           kBaseFontPackage + "): " + std::strerror(error != 0 ? error : ENOENT);
  }
  std::vector<std::uint8_t> bytes(kMaxFontBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return "cannot read the console font " + path.string();
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  try {
    if (bytes.size() > kMaxFontBytes) throw pc::FormatError("too large for a console font");
    font = DecodeConsoleFont(bytes);
  } catch (const pc::FormatError& e) {
    return "the console font " + path.string() + " cannot be used: " + e.what();
  }
  return std::nullopt;
}

}  // namespace host
