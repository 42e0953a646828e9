// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal host's input, through terminal_host_demo in tmux: every key
// the program uses, as the PC's keyboard gives it, under the terminal types
// tmux users have, and the Linux console's own sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/terminal_host_demo.h"
#include "tests/e2e/tmux_session.h"

namespace {

using e2e::SessionOptions;
using e2e::TmuxSession;

struct KeyCase {
  std::string send;  // a tmux key name, or text when literal
  bool literal;
  std::string shown;  // what the demo shows: the bytes in hex and the key's name
};

// The keys, as the PC's keyboard gives them: ASCII, or 0 and the scan code.
const std::vector<KeyCase> kKeys = {
    {"F1", false, "00 3B F1"},
    {"F2", false, "00 3C F2"},
    {"F3", false, "00 3D F3"},
    {"F4", false, "00 3E F4"},
    {"F5", false, "00 3F F5"},
    {"F6", false, "00 40 F6"},
    {"F7", false, "00 41 F7"},
    {"F8", false, "00 42 F8"},
    {"F9", false, "00 43 F9"},
    {"F10", false, "00 44 F10"},
    {"S-F1", false, "00 54 #F1"},
    {"S-F3", false, "00 56 #F3"},
    {"S-F6", false, "00 59 #F6"},
    {"S-F10", false, "00 5D #F10"},
    {"M-b", false, "00 30 Alt-B"},
    {"M-e", false, "00 12 Alt-E"},
    {"M-l", false, "00 26 Alt-L"},
    {"M-t", false, "00 14 Alt-T"},
    {"M-u", false, "00 16 Alt-U"},
    {"M-c", false, "00 2E Alt-C"},
    {"M-p", false, "00 19 Alt-P"},
    {"M-o", false, "00 18 Alt-O"},
    {"M-z", false, "00 2C Alt-Z"},
    {"M-1", false, "00 78 Alt-1"},
    {"M-5", false, "00 7C Alt-5"},
    {"M-9", false, "00 80 Alt-9"},
    {"Escape", false, "1B Esc"},
    {"Enter", false, "0D Enter"},
    {"Tab", false, "09 Tab"},
    {"BSpace", false, "08 Backspace"},
    {"BTab", false, "00 0F Scan-15"},
    {"Up", false, "00 48 Up"},
    {"Down", false, "00 50 Down"},
    {"Left", false, "00 4B Left"},
    {"Right", false, "00 4D Right"},
    {"Home", false, "00 47 Home"},
    {"End", false, "00 4F End"},
    {"PPage", false, "00 49 PgUp"},
    {"NPage", false, "00 51 PgDn"},
    {"IC", false, "00 52 Ins"},
    {"DC", false, "00 53 Del"},
    {"C-a", false, "01 Ctrl-A"},
    {"C-c", false, "03 Ctrl-C"},
    {"C-q", false, "11 Ctrl-Q"},
    {"C-s", false, "13 Ctrl-S"},
    {"C-y", false, "19 Ctrl-Y"},
    {"C-z", false, "1A Ctrl-Z"},
    {"Space", false, "20 Space"},
    {"a", true, "61 a"},
    {"Z", true, "5A Z"},
    {"[", true, "5B ["},
    {"<", true, "3C <"},
    {"é", true, "82 é"},
    {"½", true, "AB ½"},
};

std::string KeyRow(int count, const std::string& shown) {
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "Key %03d: ", count);
  return prefix + shown;
}

class KeysUnderTermTest : public testing::TestWithParam<std::string> {};

TEST_P(KeysUnderTermTest, EveryKeyArrivesAsThePcGivesIt) {
  SessionOptions options;
  options.term = GetParam();
  TmuxSession tmux;
  // Without the program's glyphs, so that typed codes show as themselves
  // (80h..8Ah are small digits and bars when they are loaded).
  tmux.Start({QM_DEMO_PATH, "--no-glyphs"}, options);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  int count = 0;
  for (const KeyCase& key : kKeys) {
    if (key.literal) {
      tmux.SendText(key.send);
    } else {
      tmux.SendKeys({key.send});
    }
    const std::string expected = KeyRow(++count, key.shown);
    EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, expected))
        << key.send << ": expected \"" << expected << "\", shown \""
        << tmux.Capture()[demo::kKeyRow - 1] << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, KeysUnderTermTest,
                         testing::Values("tmux-256color", "xterm-256color", "screen-256color"),
                         [](const testing::TestParamInfo<std::string>& term) {
                           std::string name = term.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

TEST(LinuxConsoleKeysTest, FunctionKeysAndShiftedOnesArriveAsThePcGivesThem) {
  SessionOptions options;
  options.term = "linux";
  TmuxSession tmux;
  tmux.Start({QM_DEMO_PATH}, options);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  // What the Linux console sends: F1..F5 as ESC [ [ A..E, Shift-F1..F10 as F11..F20.
  const std::pair<std::string, std::string> cases[] = {
      {"\033[[A", "00 3B F1"},   {"\033[[E", "00 3F F5"},    {"\033[17~", "00 40 F6"},
      {"\033[21~", "00 44 F10"}, {"\033[23~", "00 54 #F1"},  {"\033[25~", "00 56 #F3"},
      {"\033[29~", "00 59 #F6"}, {"\033[34~", "00 5D #F10"}, {"\033[1~", "00 47 Home"},
      {"\033[4~", "00 4F End"},  {"\033[A", "00 48 Up"},     {"\033b", "00 30 Alt-B"},
  };
  int count = 0;
  for (const auto& [bytes, shown] : cases) {
    tmux.SendBytes(bytes);
    EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(++count, shown)))
        << shown << ": shown \"" << tmux.Capture()[demo::kKeyRow - 1] << "\"";
  }
}

TEST(EscapeKeyTest, EscFollowedLaterByALetterIsTwoKeysAndEscWithItAtOnceIsAlt) {
  TmuxSession tmux;
  tmux.Start({QM_DEMO_PATH});
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(1, "1B Esc")));
  tmux.SendKeys({"b"});
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(2, "62 b")));
  tmux.SendBytes("\033b");  // in one write, as over ssh
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(3, "00 30 Alt-B")));
  tmux.SendBytes("\033[1;2R");  // Shift-F3 in one write
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(4, "00 56 #F3")));
}

}  // namespace

namespace {

// Bytes that are no character in the terminal's encoding (ff is never
// UTF-8, nor is Latin-1's é alone) are dropped: the keys after them arrive,
// and the program runs on until it is told to quit. Under the C locale the
// host reads UTF-8 too.
class UndecodableBytesTest : public testing::TestWithParam<std::string> {};

TEST_P(UndecodableBytesTest, AreDroppedAndTheProgramRunsOn) {
  SessionOptions options;
  if (!GetParam().empty()) options.env = {{"LANG", GetParam()}, {"LC_ALL", GetParam()}};
  TmuxSession tmux;
  tmux.StartWatched({QM_DEMO_PATH}, options);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  // One byte at a time, as typed, and several together.
  for (int i = 0; i < 4; ++i)
    tmux.SendBytes("\xff");
  tmux.SendText("a");
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(1, "61 a")));
  tmux.SendBytes("\xe9\xe9\xe9\xe9");
  tmux.SendText("b");
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(2, "62 b")));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, UndecodableBytesTest, testing::Values("", "C"),
                         [](const testing::TestParamInfo<std::string>& locale) {
                           return locale.param.empty() ? std::string("Utf8") : locale.param;
                         });

// A terminal in a single-byte locale sends its own codes: Latin-1's é and ÿ
// are the PC's é (82h) and ÿ (98h). The locale is built for the test
// (localedef, with glibc's locale sources).
TEST(SingleByteLocaleTest, ReadsTheBytesInTheLocalesCharacterSet) {
  TmuxSession tmux;
  const std::filesystem::path locales = tmux.Directory() / "locales";
  std::filesystem::create_directory(locales);
  const e2e::RunResult built = e2e::RunCommand(
      {"localedef", "-i", "en_US", "-f", "ISO-8859-1", (locales / "en_US.ISO-8859-1").string()});
  if (!std::filesystem::exists(locales / "en_US.ISO-8859-1"))
    GTEST_SKIP() << "localedef could not build en_US.ISO-8859-1: " << built.err;
  SessionOptions options;
  options.env = {
      {"LOCPATH", locales.string()}, {"LANG", "en_US.ISO-8859-1"}, {"LC_ALL", "en_US.ISO-8859-1"}};
  tmux.StartWatched({QM_DEMO_PATH, "--no-glyphs"}, options);
  ASSERT_TRUE(tmux.WaitForText("Terminal host demo"));
  tmux.SendBytes("\xe9");
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(1, "82 ")));
  tmux.SendBytes("\xff");
  EXPECT_TRUE(tmux.WaitForRow(demo::kKeyRow - 1, KeyRow(2, "98 ")));
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WatchedStatus(), 0);
}

}  // namespace
