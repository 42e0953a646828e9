// SPDX-License-Identifier: GPL-2.0-or-later
// A bounds-checked reader of outside bytes. Every read names the field it
// reads, so that a short or damaged file is reported as "which field, at
// which offset", and nothing is ever read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace pc {

// A file that cannot be read as what it claims to be; the message says why.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }

  // Moves to an absolute offset; `field` names what the offset came from.
  void Seek(std::size_t offset, const char* field);
  void Skip(std::size_t count, const char* field);
  std::uint8_t U8(const char* field);
  std::uint16_t U16(const char* field);  // little-endian
  std::uint32_t U32(const char* field);  // little-endian

 private:
  void Need(std::size_t count, const char* field) const;

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// "0x1A2": offsets and values in error messages.
std::string Hex(std::uint64_t value);

}  // namespace pc
