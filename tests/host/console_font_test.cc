// SPDX-License-Identifier: GPL-2.0-or-later
// The window host's base font: console-data's PSF1 font read at run time,
// and every way a font file can be unusable.
#include "host/console_font.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A PSF1 font: header, then glyph g's row r is g + r.
Bytes Psf1(std::uint8_t mode, std::uint8_t height, std::size_t glyphs) {
  Bytes bytes = {0x36, 0x04, mode, height};
  for (std::size_t g = 0; g < glyphs; ++g) {
    for (std::size_t r = 0; r < height; ++r)
      bytes.push_back(static_cast<std::uint8_t>(g + r));
  }
  return bytes;
}

Bytes Gzip(const Bytes& plain) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&z, static_cast<uLong>(plain.size())) + 64);
  z.next_in = const_cast<Bytef*>(plain.data());
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

std::string DecodeError(const Bytes& bytes) {
  try {
    DecodeConsoleFont(bytes);
  } catch (const pc::FormatError& e) {
    return e.what();
  }
  return "";
}

TEST(ConsoleFontTest, TheBaseFontIsTheVgaFontInCodePage437Order) {
  pc::Font font{};
  ASSERT_EQ(LoadBaseFont(font), std::nullopt) << "install Debian's console-data";
  const pc::Glyph letter_a = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                              0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(font['A'], letter_a);
  pc::Glyph full{};
  full.fill(0xFF);
  EXPECT_EQ(font[0xDB], full) << "█";
  const pc::Glyph line = {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(font[0xC4], line) << "─, which the ninth column continues";
}

TEST(ConsoleFontTest, ReadsPsf1PlainOrGzippedAndTakesTheFirst256Of512) {
  for (const bool packed : {false, true}) {
    for (const std::uint8_t mode : {0x00, 0x02, 0x01, 0x03}) {  // 256 or 512, table or not
      Bytes file = Psf1(mode, 16, (mode & 1) ? 512 : 256);
      if (mode & 2) file.insert(file.end(), {0x41, 0x00, 0xFF, 0xFF});  // a Unicode table
      const pc::Font font = DecodeConsoleFont(packed ? Gzip(file) : file);
      EXPECT_EQ(font[0][0], 0);
      EXPECT_EQ(font[255][15], static_cast<std::uint8_t>(255 + 15));
      EXPECT_EQ(font[0x80][3], 0x83) << "packed " << packed << " mode " << int{mode};
    }
  }
}

TEST(ConsoleFontTest, RejectsWhatIsNotAnEightBySixteenPsf1FontAndSaysWhy) {
  const Bytes huge(300 * 1024, 0);
  const Bytes packed = Gzip(Psf1(0, 16, 256));
  struct Case {
    std::string name;
    Bytes file;
    std::string error;
  };
  const Case cases[] = {
      {"empty", {}, "not a PSF1 console font"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PSF1 console font"},
      {"magic only", {0x36, 0x04}, "truncated: mode at offset 0x2 needs 1 bytes, 0 left"},
      {"no glyph size",
       {0x36, 0x04, 0x00},
       "truncated: glyph size at offset 0x3 needs 1 bytes, 0 left"},
      {"PSF2", {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0}, "a PSF2 font; a PSF1 font is needed"},
      {"8 rows", Psf1(0, 8, 256), "glyphs of 8 rows; the VGA's are 16"},
      {"255 glyphs", Psf1(0, 16, 255), "cut short: 255 of 256 glyphs"},
      {"512 promised, 256 there", Psf1(1, 16, 256), "cut short: 256 of 512 glyphs"},
      {"damaged gzip", {0x1F, 0x8B, 0x08, 0x00, 1, 2, 3, 4, 5}, "damaged gzip data"},
      {"gzip cut short", Bytes(packed.begin(), packed.begin() + 40), "damaged gzip data"},
      {"gzip bomb", Gzip(huge), "larger than a console font once unpacked"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeError(c.file), c.error) << c.name;
}

class BaseFontFileTest : public testing::Test {
 protected:
  void SetUp() override { setenv("QUAVERMILL_CONSOLEFONTS", dir_.str().c_str(), 1); }
  void TearDown() override { unsetenv("QUAVERMILL_CONSOLEFONTS"); }
  qm_test::TempDir dir_;
};

TEST_F(BaseFontFileTest, AMissingFontNamesTheFileAndThePackage) {
  pc::Font font{};
  const std::optional<std::string> why = LoadBaseFont(font);
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(*why, "--window needs the console font " + (dir_.path() / kBaseFontFile).string() +
                      " (Debian's package console-data): No such file or directory");
}

TEST_F(BaseFontFileTest, ADamagedFontSaysWhatIsWrongWithIt) {
  qm_test::WriteFile(dir_.path() / kBaseFontFile, Psf1(0, 14, 256));
  pc::Font font{};
  EXPECT_EQ(LoadBaseFont(font), "the console font " + (dir_.path() / kBaseFontFile).string() +
                                    " cannot be used: glyphs of 14 rows; the VGA's are 16");
}

TEST_F(BaseFontFileTest, AFontInTheDirectoryGivenIsRead) {
  qm_test::WriteFile(dir_.path() / kBaseFontFile, Gzip(Psf1(0, 16, 256)));
  pc::Font font{};
  EXPECT_EQ(LoadBaseFont(font), std::nullopt);
  EXPECT_EQ(font[7][1], 8);
}

}  // namespace
}  // namespace host
