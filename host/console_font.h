// SPDX-License-Identifier: GPL-2.0-or-later
// The window host's base font: the PC's 8 x 16 VGA font in code page 437
// order, read at run time from a Linux console font (PSF1, the format of
// Debian's console-data fonts), gzip-compressed or not.
//
// PSF1: 36h 04h, a mode byte (bit 0: 512 glyphs instead of 256), the bytes
// of one glyph (its height for a font 8 pixels wide), then the glyphs, top
// row first, bit 7 the leftmost pixel, and after them an optional Unicode
// table, which the PC's order makes needless here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/screen.h"

namespace host {

// Where the font is: the directory from QUAVERMILL_CONSOLEFONTS when that is
// set (for tests), else Debian's.
inline constexpr const char* kConsoleFontDirectory = "/usr/share/consolefonts";
inline constexpr const char* kBaseFontFile = "default8x16.psf.gz";
inline constexpr const char* kBaseFontPackage = "console-data";
std::filesystem::path BaseFontPath();

// The first 256 glyphs of a console font file's bytes; pc::FormatError saying
// what is wrong when they are not an 8 x 16 PSF1 font.
pc::Font DecodeConsoleFont(std::span<const std::uint8_t> file);

// Reads the base font into `font`; on failure a message for the user that
// names the file and, when it is missing, the package that has it.
std::optional<std::string> LoadBaseFont(pc::Font& font);

}  // namespace host
