// SPDX-License-Identifier: GPL-2.0-or-later
// An output file that is complete or absent: it is written under a temporary
// name beside the target (PATH.partial-XXXXXX) and renamed over the target
// only when complete and flushed; an output destroyed without Commit()
// removes its temporary, so a failed export never leaves a half-written file
// or destroys an existing one. The temporary is known to the signal handlers
// (partial_files.h) while it exists. A target that is a symbolic link is
// written through it: the temporary goes beside the file the link names,
// which it replaces, and the link stays (a hard link is split by the
// rename, as by any atomic replace).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace render {

class OutputFile {
 public:
  // Throws RenderError when the temporary cannot be created.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& path() const { return path_; }
  // The temporary's descriptor, for writers that write through it.
  int fd() const { return fd_; }

  // Writes all of bytes at the end, or throws RenderError with the reason.
  void Write(std::span<const std::uint8_t> bytes);
  // Flushes, closes and renames over the target; returns the file's size.
  std::uint64_t Commit();
  // Removes the temporary (also what the destructor does).
  void Discard();

 private:
  [[noreturn]] void Fail(const std::string& what);

  std::string path_;
  std::string target_;  // path_ with its symbolic links followed
  std::string temp_path_;
  int fd_ = -1;
};

// Throws RenderError when `path` is the file of (device, inode): an output
// must never replace its own input.
void RefuseOverwritingInput(const std::string& path, dev_t device, ino_t inode);

}  // namespace render
