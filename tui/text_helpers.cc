// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/text_helpers.h"

std::string HexByte(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}
