// Small text helpers of the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// s without its trailing blanks (code 32) and backspaces (code 8); inner
// ones stay.
std::string TrimRight(std::string_view s);

// The byte as two upper-case hexadecimal digits, high nibble first.
std::string HexByte(std::uint8_t b);
