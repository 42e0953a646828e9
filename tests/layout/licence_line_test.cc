// SPDX-License-Identifier: GPL-2.0-or-later
// Every file of ours opens with its licence line (scripts/add-spdx.sh adds
// it): "// SPDX-License-Identifier: GPL-2.0-or-later" first in a C++ source
// or header; the same after "#" first in a CMake file, or right after the #!
// line of a shell or Python script. Files are the ones git tracks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kLicence = "SPDX-License-Identifier: GPL-2.0-or-later";

// The line a file must carry, by its name; nullopt for other files.
std::optional<std::string> LicenceLineFor(const std::string& name) {
  const std::string file = fs::path(name).filename().string();
  const std::string ext = fs::path(name).extension().string();
  if (ext == ".cc" || ext == ".h") return "// " + kLicence;
  if (file == "CMakeLists.txt" || ext == ".cmake" || ext == ".sh" || ext == ".py")
    return "# " + kLicence;
  return std::nullopt;
}

std::vector<std::string> FirstLines(const fs::path& path, int n) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; static_cast<int>(lines.size()) < n && std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The files of root that lack their line where it belongs.
std::vector<std::string> FilesLackingTheLine(const fs::path& root,
                                             const std::vector<std::string>& files) {
  std::vector<std::string> lacking;
  for (const std::string& name : files) {
    const std::optional<std::string> line = LicenceLineFor(name);
    if (!line || fs::is_symlink(root / name) || !fs::is_regular_file(root / name)) continue;
    const std::vector<std::string> lines = FirstLines(root / name, 2);
    const std::size_t at = !lines.empty() && lines[0].starts_with("#!") ? 1 : 0;
    if (lines.size() <= at || lines[at] != *line) lacking.push_back(name);
  }
  return lacking;
}

std::vector<std::string> TrackedFiles(const fs::path& root) {
  const e2e::RunResult result = e2e::RunCommand({"git", "-C", root.string(), "ls-files", "-z"});
  EXPECT_EQ(result.status, (e2e::ExitStatus{0, 0})) << "git ls-files: " << result.err;
  std::vector<std::string> files;
  std::istringstream in(result.out);
  for (std::string name; std::getline(in, name, '\0');)
    files.push_back(name);
  return files;
}

TEST(LicenceLine, EveryFileOfOursOpensWithIt) {
  const char* root = std::getenv("QM_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "the tests are run through ctest, which sets QM_SOURCE_DIR";
  const std::vector<std::string> files = TrackedFiles(root);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(FilesLackingTheLine(root, files), std::vector<std::string>{})
      << "run scripts/add-spdx.sh";
}

// A small tree with the line right, missing, misplaced and of the wrong kind.
const std::map<std::string, std::string> kScratchTree = {
    {"a.cc", "// " + kLicence + "\n#include <vector>\n"},
    {"b.h", "// A header.\n#pragma once\n"},
    {"c.cc", "// A comment first.\n// " + kLicence + "\n"},
    {"empty.h", ""},
    {"tools/tool.sh", "#!/bin/sh\n# " + kLicence + "\necho hi\n"},
    {"tools/run.py", "#!/usr/bin/env python3\nprint('hi')\n"},
    {"tools/first.sh", "# " + kLicence + "\n#!/bin/sh\n"},
    {"CMakeLists.txt", "# " + kLicence + "\nproject(x)\n"},
    {"sub/CMakeLists.txt", "// " + kLicence + "\n"},
    {"cmake/x.cmake", "# Helpers.\n"},
    {"notes.md", "# Notes\n"},
};
const std::vector<std::string> kScratchLacking = {
    "b.h", "c.cc", "cmake/x.cmake", "empty.h", "sub/CMakeLists.txt", "tools/run.py",
};

void WriteTree(const fs::path& root) {
  for (const auto& [name, text] : kScratchTree) {
    fs::create_directories((root / name).parent_path());
    qm_test::WriteFile(root / name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& [name, text] : kScratchTree)
    names.push_back(name);
  return names;
}

TEST(LicenceLine, FindsFilesWithoutItWithItMisplacedOrOfTheWrongKind) {
  const qm_test::TempDir tree;
  WriteTree(tree.path());
  // "tools/first.sh" has it first, where a file without #! would: also fine.
  EXPECT_EQ(FilesLackingTheLine(tree.path(), Names()), kScratchLacking);
}

std::string Text(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = qm_test::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

e2e::RunResult Script(const fs::path& root, bool check) {
  std::vector<std::string> argv = {QM_ADD_SPDX_SCRIPT};
  if (check) argv.push_back("--check");
  argv.push_back(root.string());
  return e2e::RunCommand(argv);
}

// In a scratch checkout: --check names the files and changes nothing; the
// script then adds the line to each, where the checker wants it, and keeps
// the rest of the file; a second run has nothing to do.
TEST(LicenceLine, TheScriptAddsItOnceWhereItBelongsAndKeepsTheRest) {
  const qm_test::TempDir tree;
  WriteTree(tree.path());
  ASSERT_EQ(e2e::RunCommand({"git", "-C", tree.str(), "init", "-q"}).status.code, 0);
  std::vector<std::string> add = {"git", "-C", tree.str(), "add"};
  for (const std::string& name : Names())
    add.push_back(name);
  ASSERT_EQ(e2e::RunCommand(add).status.code, 0);

  e2e::RunResult checked = Script(tree.path(), true);
  EXPECT_EQ(checked.status, (e2e::ExitStatus{1, 0}));
  std::vector<std::string> named;
  std::istringstream lines(checked.out);
  for (std::string line; std::getline(lines, line);)
    named.push_back(line);
  EXPECT_EQ(named, kScratchLacking);
  EXPECT_EQ(FilesLackingTheLine(tree.path(), Names()), kScratchLacking) << "--check changed files";

  EXPECT_EQ(Script(tree.path(), false).status, (e2e::ExitStatus{0, 0}));
  EXPECT_EQ(FilesLackingTheLine(tree.path(), Names()), std::vector<std::string>{});
  EXPECT_EQ(Text(tree.path() / "c.cc"),
            "// " + kLicence + "\n// A comment first.\n// " + kLicence + "\n");
  EXPECT_EQ(Text(tree.path() / "tools/run.py"),
            "#!/usr/bin/env python3\n# " + kLicence + "\nprint('hi')\n");
  EXPECT_EQ(Text(tree.path() / "empty.h"), "// " + kLicence + "\n");
  EXPECT_EQ(Text(tree.path() / "notes.md"), "# Notes\n");
  EXPECT_EQ(Text(tree.path() / "a.cc"), kScratchTree.at("a.cc"));

  const e2e::RunResult again = Script(tree.path(), false);
  EXPECT_EQ(again.status, (e2e::ExitStatus{0, 0}));
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(Script(tree.path(), true).status, (e2e::ExitStatus{0, 0}));
}

// clang-format, with the project's settings, leaves the line first: before
// a long comment it could reflow into, and before includes it sorts.
TEST(LicenceLine, ClangFormatKeepsItFirst) {
  const char* root = std::getenv("QM_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  if (std::string(QM_CLANG_FORMAT).ends_with("NOTFOUND")) GTEST_SKIP() << "no clang-format";
  const qm_test::TempDir tree;
  fs::copy_file(fs::path(root) / ".clang-format", tree.path() / ".clang-format");
  const std::string source =
      "// " + kLicence +
      "\n// A comment long enough that clang-format would break it and fill the line above "
      "with its words if the two were one paragraph.\n#include <vector>\n#include <array>\n"
      "int   x;\n";
  tree.Write("file.cc", source);
  const e2e::RunResult formatted =
      e2e::RunCommand({QM_CLANG_FORMAT, (tree.path() / "file.cc").string()});
  ASSERT_EQ(formatted.status, (e2e::ExitStatus{0, 0})) << formatted.err;
  EXPECT_TRUE(formatted.out.starts_with("// " + kLicence + "\n// A comment")) << formatted.out;
  EXPECT_NE(formatted.out.find("#include <array>\n#include <vector>\n"), std::string::npos)
      << "clang-format did not run with the project's settings:\n"
      << formatted.out;
}

}  // namespace
