// SPDX-License-Identifier: GPL-2.0-or-later
// Small text helpers of the screens.
#pragma once

#include <cstdint>
#include <string>

#include "platform/trim_right.h"

// The byte as two upper-case hexadecimal digits, high nibble first.
std::string HexByte(std::uint8_t b);
