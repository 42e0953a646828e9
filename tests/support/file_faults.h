// SPDX-License-Identifier: GPL-2.0-or-later
// Real file failures for the tests of the file commands, the same whether
// the tests run as root or not: permissions that apply, and a full disk.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace qm_test {

// For its scope, file permissions apply to the calling thread and to the
// threads it starts, also under root: the capabilities that override them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leave its effective set.
class PermissionsApply {
 public:
  PermissionsApply();
  ~PermissionsApply();
  PermissionsApply(const PermissionsApply&) = delete;
  PermissionsApply& operator=(const PermissionsApply&) = delete;

 private:
  bool dropped_ = false;
};

// A directory where no file can grow: a tiny tmpfs mounted over it and
// filled, where mounting is allowed; otherwise a file size limit of 16 bytes
// for the process (with SIGXFSZ ignored). Both fail a write as a full disk
// does. The files given are written into it first. Undone at the end of its
// scope.
class FullDisk {
 public:
  explicit FullDisk(const std::filesystem::path& dir,
                    const std::map<std::string, std::string>& files = {});
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  bool limited_ = false;
};

}  // namespace qm_test
