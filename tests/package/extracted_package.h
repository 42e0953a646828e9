// SPDX-License-Identifier: GPL-2.0-or-later
// The Debian package that the package.build fixture made, and its files
// unpacked into a scratch root with `dpkg -x`, as a user without root can.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace package {

// The one .deb in the fixture's directory; empty (and the test failed) when
// there is none.
std::filesystem::path ThePackage();

// Runs a command to its end and expects exit code 0; its output.
e2e::RunResult RunOk(const std::vector<std::string>& argv);

class ExtractedPackage {
 public:
  ExtractedPackage();  // dpkg -x ThePackage() into a new scratch directory
  // The root the package's ./usr/... went into.
  const std::filesystem::path& root() const { return root_; }
  // A path the package installs, as "usr/bin/quavermill".
  std::filesystem::path operator/(const std::string& path) const { return root_ / path; }

 private:
  qm_test::TempDir dir_;
  std::filesystem::path root_;
};

}  // namespace package
