// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/byte_cursor.h"

#include <cstdio>

namespace pc {

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

void ByteCursor::Need(std::size_t count, const char* field) const {
  if (count <= remaining()) return;
  throw FormatError("truncated: " + std::string(field) + " at offset " + Hex(pos_) + " needs " +
                    std::to_string(count) + " bytes, " + std::to_string(remaining()) + " left");
}

void ByteCursor::Seek(std::size_t offset, const char* field) {
  if (offset > bytes_.size()) {
    throw FormatError("damaged: " + std::string(field) + " points to offset " + Hex(offset) +
                      ", beyond the end at " + Hex(bytes_.size()));
  }
  pos_ = offset;
}

void ByteCursor::Skip(std::size_t count, const char* field) {
  Need(count, field);
  pos_ += count;
}

std::uint8_t ByteCursor::U8(const char* field) {
  Need(1, field);
  return bytes_[pos_++];
}

std::uint16_t ByteCursor::U16(const char* field) {
  Need(2, field);
  const auto value = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
  pos_ += 2;
  return value;
}

std::uint32_t ByteCursor::U32(const char* field) {
  Need(4, field);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
  pos_ += 4;
  return value;
}

}  // namespace pc
