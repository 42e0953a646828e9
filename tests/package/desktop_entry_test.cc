// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop entry's Exec line as a desktop runs it: unquoted by the Desktop
// Entry rules, then started with a recorder in the place of quavermill that
// writes where it was started and with what. It must start `quavermill
// --window` in the user's music directory (XDG_MUSIC_DIR through
// xdg-user-dir), else in the home directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/package/extracted_package.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The value of a key in the [Desktop Entry] group.
std::string EntryValue(const fs::path& file, const std::string& key) {
  const std::vector<std::uint8_t> bytes = qm_test::ReadFile(file);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  ADD_FAILURE() << "no " << key << " in " << file;
  return {};
}

// A string value's escapes (\s \n \t \r \\), then the Exec key's quoting:
// arguments split at spaces, double quotes around an argument with reserved
// characters, and inside them a backslash before " ` $ \.
std::vector<std::string> ExecArguments(const std::string& value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      unescaped += value[i];
      continue;
    }
    const char c = value[++i];
    unescaped += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  std::vector<std::string> args;
  std::optional<std::string> arg;
  bool quoted = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (quoted && c == '\\' && i + 1 < unescaped.size() &&
        std::string("\"`$\\").find(unescaped[i + 1]) != std::string::npos) {
      *arg += unescaped[++i];
    } else if (c == '"') {
      quoted = !quoted;
      if (!arg) arg.emplace();
    } else if (c == ' ' && !quoted) {
      if (arg) args.push_back(*arg);
      arg.reset();
    } else {
      if (!arg) arg.emplace();
      *arg += c;
    }
  }
  EXPECT_FALSE(quoted) << "an unclosed quote in " << value;
  if (arg) args.push_back(*arg);
  return args;
}

TEST(DesktopExec, UnquotesAsTheDesktopEntryRulesSay) {
  EXPECT_EQ(ExecArguments(R"(sh -c "echo \\"a b\\" \\$HOME \\\\" "x\sy")"),
            (std::vector<std::string>{"sh", "-c", R"(echo "a b" $HOME \)", "x y"}));
  EXPECT_EQ(ExecArguments(R"(prog "" --flag)"), (std::vector<std::string>{"prog", "", "--flag"}));
}

struct LaunchCase {
  const char* name;
  const char* music_dir;     // XDG_MUSIC_DIR in user-dirs.dirs; nullptr: no such file
  bool make_music_dir;       // whether that directory exists
  bool with_xdg_user_dir;    // xdg-user-dir on PATH
  const char* expected_dir;  // relative to HOME; "": HOME
  friend void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }
};

class DesktopLaunch : public testing::TestWithParam<LaunchCase> {};

TEST_P(DesktopLaunch, StartsTheWindowInTheMusicDirectoryElseInHome) {
  const LaunchCase& c = GetParam();
  const package::ExtractedPackage files;
  const std::vector<std::string> exec = ExecArguments(
      EntryValue(files / "usr/share/applications/org.quavermill.Quavermill.desktop", "Exec"));
  ASSERT_FALSE(exec.empty());
  for (const std::string& arg : exec)
    EXPECT_EQ(arg.find('%'), std::string::npos) << "a field code in " << arg;

  const qm_test::TempDir scratch;
  const fs::path home = scratch.path() / "home";
  const fs::path config = home / ".config";
  const fs::path tools = scratch.path() / "tools";
  const fs::path record = scratch.path() / "record";
  fs::create_directories(config);
  fs::create_directories(tools);
  if (c.music_dir != nullptr) {
    scratch.Write("home/.config/user-dirs.dirs",
                  std::string("XDG_MUSIC_DIR=\"$HOME/") + c.music_dir + "\"\n");
    if (c.make_music_dir) fs::create_directories(home / c.music_dir);
  }
  // The shell and, when the case has it, xdg-user-dir; and the recorder.
  fs::create_symlink("/bin/sh", tools / "sh");
  if (c.with_xdg_user_dir) fs::create_symlink("/usr/bin/xdg-user-dir", tools / "xdg-user-dir");
  scratch.Write("tools/quavermill", "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$*\" >\"$RECORD\"\n");
  fs::permissions(tools / "quavermill", fs::perms::owner_all);

  std::vector<std::string> command = {"/usr/bin/env",
                                      "-i",
                                      "HOME=" + home.string(),
                                      "PATH=" + tools.string(),
                                      "XDG_CONFIG_HOME=" + config.string(),
                                      "RECORD=" + record.string()};
  command.insert(command.end(), exec.begin(), exec.end());
  const e2e::RunResult result = e2e::RunCommand(command);
  ASSERT_EQ(result.status, (e2e::ExitStatus{0, 0})) << result.out << result.err;
  const fs::path expected = *c.expected_dir != 0 ? home / c.expected_dir : home;
  EXPECT_EQ(scratch.Read("record"), expected.string() + "\n--window\n");
}

INSTANTIATE_TEST_SUITE_P(
    MusicDirectories, DesktopLaunch,
    testing::Values(LaunchCase{"MusicDirectory", "Music", true, true, "Music"},
                    // (xdg-user-dir itself echoes the name through eval: one space
                    // at a time, no quotes.)
                    LaunchCase{"WithASpace", "My Music", true, true, "My Music"},
                    LaunchCase{"NoUserDirectories", nullptr, false, true, ""},
                    LaunchCase{"MusicDirectoryMissing", "Music", false, true, ""},
                    LaunchCase{"NoXdgUserDir", "Music", true, false, ""}),
    [](const testing::TestParamInfo<LaunchCase>& i) { return std::string(i.param.name); });

}  // namespace
