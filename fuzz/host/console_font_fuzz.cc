// SPDX-License-Identifier: GPL-2.0-or-later
// A console font is outside bytes: any file, gzip-compressed or not, must be
// read as a font or rejected with a FormatError, never crash or read out of
// bounds. The corpus in font_corpus/ holds small PSF1 files of both glyph
// counts; scripts/fuzz.sh adds the installed base font.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/console_font.h"
#include "platform/byte_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const pc::Font font = host::DecodeConsoleFont(std::span(data, size));
    static_cast<void>(font[255][15]);
  } catch (const pc::FormatError&) {
  }
  return 0;
}
