// SPDX-License-Identifier: GPL-2.0-or-later
// Dependencies point one way (DESIGN.md section 2): every `#include
// "folder/..."` of a source folder must name a folder below it. The link
// catches most wrong calls; this catches the include of a header whose
// functions happen to be inline, and says where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself. A name with a "/" allows that
// one header only.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
  static const std::map<std::string, std::set<std::string>> table = {
      {"chip", {}},
      {"platform", {"chip"}},
      {"host", {"platform"}},
      {"engine", {"platform"}},
      // The live-display flags that the tick reads and the window stack saves.
      {"tui", {"platform", "engine/editor_state.h"}},
      {"formats", {"engine", "platform"}},
      // ST.BNK, which start-up reads.
      {"shell", {"formats", "tui", "engine", "platform"}},
      {"patterns", {"shell", "tui", "engine", "platform"}},
      {"files", {"formats", "patterns", "shell", "tui", "engine", "platform"}},
      {"voices", {"formats", "files", "patterns", "shell", "tui", "engine", "platform"}},
      {"render", {"formats", "engine", "chip", "platform"}},
      // The program's own glyphs, which the icon is drawn from.
      {"data", {"formats", "engine", "platform", "chip", "shell/glyphs.h"}},
      {"app",
       {"host", "render", "voices", "files", "formats", "patterns", "shell", "tui", "engine",
        "platform", "chip"}},
  };
  return table;
}

bool Allowed(const std::string& folder, const std::string& included) {
  const std::string target = included.substr(0, included.find('/'));
  if (target == folder) return true;
  const auto& allowed = AllowedIncludes().at(folder);
  return allowed.count(target) > 0 || allowed.count(included) > 0;
}

// "file:line: includes x" for every include against the direction, in the
// source folders under root.
std::vector<std::string> WrongIncludes(const fs::path& root) {
  static const std::regex include_line(R"re(^\s*#\s*include\s*"([a-z_]+/[^"]+)")re");
  std::set<std::string> folders;
  for (const auto& [folder, _] : AllowedIncludes())
    folders.insert(folder);
  std::vector<std::string> wrong;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc")) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include_line)) continue;
        const std::string included = m[1];
        if (!Allowed(folder, included)) {
          wrong.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) +
                          ": includes " + included);
        }
      }
    }
  }
  return wrong;
}

TEST(IncludeDirection, EverySourceFolderIncludesOnlyTheFoldersBelowIt) {
  const char* root = std::getenv("QM_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "the tests are run through ctest, which sets QM_SOURCE_DIR";
  ASSERT_TRUE(fs::is_directory(fs::path(root) / "engine"));
  const std::vector<std::string> wrong = WrongIncludes(root);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// The checker itself, on a tree of its own.
TEST(IncludeDirection, FindsSidewaysUpwardAndTestIncludes) {
  const qm_test::TempDir tree;
  for (const char* folder : {"engine", "tui", "shell", "chip"})
    fs::create_directory(tree.path() / folder);
  tree.Write("engine/player.cc", "#include \"engine/song.h\"\n#include \"platform/pit.h\"\n");
  tree.Write("engine/up.cc", "#include <vector>\n  #include \"tui/console.h\"\n");
  tree.Write("tui/flags.cc", "#include \"engine/editor_state.h\"\n#include \"engine/song.h\"\n");
  tree.Write("shell/menu.h", "#include \"tui/console.h\"\n#include \"files/song_file.h\"\n");
  tree.Write("chip/test.cc", "#include \"tests/support/temp_dir.h\"\n");
  tree.Write("chip/notes.txt", "#include \"host/x.h\"\n");
  std::vector<std::string> wrong = WrongIncludes(tree.path());
  std::sort(wrong.begin(), wrong.end());
  EXPECT_EQ(wrong, (std::vector<std::string>{
                       "chip/test.cc:1: includes tests/support/temp_dir.h",
                       "engine/up.cc:2: includes tui/console.h",
                       "shell/menu.h:2: includes files/song_file.h",
                       "tui/flags.cc:2: includes engine/song.h",
                   }));
}

}  // namespace
