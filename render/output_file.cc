// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/replacement_files.h"
#include "render/partial_files.h"
#include "render/render_error.h"

namespace render {
namespace {

// The file that `path` names once every symbolic link on the way is
// followed (platform/replacement_files.h).
std::string ThroughLinks(const std::string& path) {
  if (const std::optional<std::string> file = pc::ReplacedFile(path)) return *file;
  throw RenderError(path + ": cannot create: " + std::strerror(ELOOP));
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw RenderError(path_ + ": is a directory");
  }
  // Written through a link: beside the file it names, renamed over that.
  target_ = ThroughLinks(path_);
  std::vector<char> name(target_.begin(), target_.end());
  const std::string suffix = ".partial-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const HoldCleanupSignals hold;
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw RenderError(path_ + ": cannot create: " + std::strerror(errno));
  temp_path_ = name.data();
  try {
    RegisterPartialFile(temp_path_);
  } catch (...) {
    close(fd_);
    unlink(temp_path_.c_str());
    throw;
  }
  // mkstemp creates the file private: give it the mode of the file it
  // replaces (a bank rewritten keeps its permissions), else the mode a new
  // file gets.
  struct stat old {};
  if (stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(fd_, old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    unlink(temp_path_.c_str());
    ForgetPartialFile(temp_path_);
    temp_path_.clear();
  }
}

void OutputFile::Fail(const std::string& what) {
  const std::string message = path_ + ": " + what;
  Discard();
  throw RenderError(message);
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) Fail("write after the file was closed");
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(std::string("cannot write: ") + std::strerror(n < 0 ? errno : EIO));
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

std::uint64_t OutputFile::Commit() {
  if (fd_ < 0) Fail("commit after the file was closed");
  struct stat st {};
  if (fsync(fd_) != 0 || fstat(fd_, &st) != 0) {
    Fail(std::string("cannot finish: ") + std::strerror(errno));
  }
  const int status = close(fd_);
  fd_ = -1;
  if (status != 0) Fail(std::string("cannot finish: ") + std::strerror(errno));
  if (std::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    Fail(std::string("cannot rename the finished file into place: ") + std::strerror(errno));
  }
  ForgetPartialFile(temp_path_);
  temp_path_.clear();
  return static_cast<std::uint64_t>(st.st_size);
}

void RefuseOverwritingInput(const std::string& path, dev_t device, ino_t inode) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) {
    throw RenderError(path + ": is the input file; choose another output");
  }
}

}  // namespace render
