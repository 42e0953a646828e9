// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/package/extracted_package.h"

#include <gtest/gtest.h>

namespace package {

std::filesystem::path ThePackage() {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(QM_PACKAGE_DIR, error)) {
    if (entry.path().extension() == ".deb") found.push_back(entry.path());
  }
  EXPECT_EQ(found.size(), 1u) << "the package.build fixture makes one .deb in " QM_PACKAGE_DIR;
  return found.size() == 1 ? found[0] : std::filesystem::path();
}

e2e::RunResult RunOk(const std::vector<std::string>& argv) {
  const e2e::RunResult result = e2e::RunCommand(argv);
  EXPECT_EQ(result.status, (e2e::ExitStatus{0, 0})) << argv[0] << " failed:\n"
                                                    << result.out << result.err;
  return result;
}

ExtractedPackage::ExtractedPackage() : root_(dir_.path() / "root") {
  std::filesystem::create_directory(root_);
  RunOk({"dpkg-deb", "--extract", ThePackage().string(), root_.string()});
}

}  // namespace package
