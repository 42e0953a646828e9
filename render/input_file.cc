// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "render/render_error.h"

namespace render {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

InputFile::InputFile(std::string path) : path_(std::move(path)) {
  fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) throw RenderError(path_ + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    const int error = errno;
    close(fd_);
    throw RenderError(path_ + ": cannot open: " + std::strerror(error));
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd_);
    throw RenderError(path_ + ": " + KindOf(st.st_mode) + ", not a regular file");
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

InputFile::~InputFile() {
  close(fd_);
}

std::vector<std::uint8_t> InputFile::ReadPrefix(std::uint64_t count) const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(count, size_)));
  bytes.resize(ReadAt(0, bytes));
  return bytes;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n =
        pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RenderError(path_ + ": cannot read: " + std::strerror(errno));
    if (n == 0) break;  // shorter than it was a moment ago
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace render
