// SPDX-License-Identifier: GPL-2.0-or-later
// Bytes read at an offset, from a file or from memory: what the VGM reader
// reads its commands from, a window at a time, so that a log of any size is
// played without being held in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace render {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Reads up to out.size() bytes from offset; returns how many (fewer only
  // at the end). Throws RenderError when a read fails.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(out.size(), bytes_.size() - offset);
    if (n > 0) std::memcpy(out.data(), bytes_.data() + offset, n);
    return n;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace render
