// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the PC's character set, and its conversion to Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The character the PC shows for a code (1..31 and 127 as pictures, 0 blank).
char32_t Cp437ToUnicode(std::uint8_t code);
// The code of a Unicode character, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t c);

std::string Cp437ToUtf8(std::string_view cp437);
// Characters without a code become "?"; *lossless tells whether any did.
std::string Utf8ToCp437(std::string_view utf8, bool* lossless = nullptr);

void AppendUtf8(std::string& out, char32_t c);
// Malformed bytes decode to U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace pc
