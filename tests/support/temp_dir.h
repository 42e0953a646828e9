// SPDX-License-Identifier: GPL-2.0-or-later
// A temporary directory for tests that touch real files, removed with
// everything in it at the end of its scope; and the small file helpers that
// go with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qm_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes (or replaces) the file `name` in the directory.
  void Write(const std::string& name, const std::string& bytes) const;
  // The whole file `name`; empty when it cannot be read.
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Writes the bytes to path, replacing any file there; a failure fails the test.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// The whole file; empty when it cannot be read.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// Makes a directory current for its scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace qm_test
