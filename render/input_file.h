// SPDX-License-Identifier: GPL-2.0-or-later
// An input file, opened without trusting it: opening never blocks (a FIFO
// with no writer would wait for ever), anything but a regular file is
// refused, and bytes are read only as far as the caller asks, so that a huge
// or endless file costs nothing until it has been identified.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/byte_source.h"

namespace render {

class InputFile : public ByteSource {
 public:
  // Throws RenderError ("PATH: reason") when it cannot be opened or is not a
  // regular file.
  explicit InputFile(std::string path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }
  std::uint64_t size() const override { return size_; }
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

  // The first min(count, size()) bytes; throws RenderError when a read fails.
  std::vector<std::uint8_t> ReadPrefix(std::uint64_t count) const;
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace render
