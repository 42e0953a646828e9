// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/bank_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kTwoVoices = R"(# a comment
[Keys] pitched
# how the keys are made
"Piano 1"    31 31  9D 00  F4 F2  46 F6  06
  "E.Piano"  3e 31  61 00  F8 F2  F8 F6  00   # a remark after the bytes

[Drums] unpitched
"Kick"       01 20  0A 00  F9 F6  F9 F8  0A
)";

TEST(BankTable, ReadsNamesBytesAndFamilies) {
  const bank::Table table = bank::ParseTable(kTwoVoices, 3);
  ASSERT_TRUE(table.ok()) << table.error;
  ASSERT_EQ(table.voices.size(), 3u);
  EXPECT_EQ(table.voices[0].name, "Piano 1   ");
  EXPECT_EQ(table.voices[1].name, "E.Piano   ");
  EXPECT_EQ(table.voices[1].registers,
            (std::array<std::uint8_t, 9>{0x3E, 0x31, 0x61, 0x00, 0xF8, 0xF2, 0xF8, 0xF6, 0x00}));
  EXPECT_EQ(table.voices[1].family, "Keys");
  EXPECT_TRUE(table.voices[1].pitched);
  EXPECT_EQ(table.voices[2].family, "Drums");
  EXPECT_FALSE(table.voices[2].pitched);
  EXPECT_EQ(table.voices[2].line, 8);
}

struct Fault {
  const char* name;
  const char* text;
  const char* error;
};

void PrintTo(const Fault& fault, std::ostream* os) {
  *os << fault.name;
}

class BankTableFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(BankTableFaults, AreRejectedWithTheirLine) {
  const bank::Table table = bank::ParseTable(GetParam().text, 2);
  EXPECT_FALSE(table.ok());
  EXPECT_EQ(table.error, GetParam().error);
  EXPECT_TRUE(table.voices.empty());
}

const Fault kFaults[] = {
    {"NameTooLong", "[F] pitched\n\"Piano Forte\" 31 31 9D 00 F4 F2 46 F6 06\n",
     "line 2: name \"Piano Forte\" has 11 characters; at most 10"},
    {"DuplicateName",
     "[F] pitched\n\"Piano\" 31 31 9D 00 F4 F2 46 F6 06\n\"Piano\" 31 31 9D 00 F4 F2 46 F6 08\n",
     "line 3: name \"Piano\" is already used on line 2"},
    {"NameAlsoDuplicateWithItsBlanks",
     "[F] pitched\n\"Piano\" 31 31 9D 00 F4 F2 46 F6 06\n\"Piano   \" 31 31 9D 00 F4 F2 46 F6 08\n",
     "line 3: name \"Piano   \" is already used on line 2"},
    {"DuplicateRegisters",
     "[F] pitched\n\"One\" 31 31 9D 00 F4 F2 46 F6 06\n\"Two\" 31 31 9d 00 f4 f2 46 f6 06\n",
     "line 3: the registers 31 31 9D 00 F4 F2 46 F6 06 are already those of line 2"},
    {"Silence", "[F] pitched\n\"Silence\" 31 31 9D 00 F4 F2 46 F6 06\n",
     "line 2: no voice may be named \"Silence\""},
    {"EmptyName", "[F] pitched\n\"\" 31 31 9D 00 F4 F2 46 F6 06\n", "line 2: a voice needs a name"},
    {"ControlCharacter", "[F] pitched\n\"Pi\tno\" 31 31 9D 00 F4 F2 46 F6 06\n",
     "line 2: name \"Pi\tno\" has a control or non-ASCII character"},
    {"UnclosedName", "[F] pitched\n\"Piano 31 31 9D 00 F4 F2 46 F6 06\n",
     "line 2: the name needs its closing '\"'"},
    {"EightBytes", "[F] pitched\n\"Piano\" 31 31 9D 00 F4 F2 46 F6\n",
     "line 2: 8 register bytes; a voice has nine"},
    {"TenBytes", "[F] pitched\n\"Piano\" 31 31 9D 00 F4 F2 46 F6 06 00\n",
     "line 2: more than nine register bytes"},
    {"NotHex", "[F] pitched\n\"Piano\" 31 31 9G 00 F4 F2 46 F6 06\n",
     "line 2: \"9G\" is not a two-digit hexadecimal byte"},
    {"OneDigit", "[F] pitched\n\"Piano\" 31 31 9 00 F4 F2 46 F6 06\n",
     "line 2: \"9\" is not a two-digit hexadecimal byte"},
    {"ChannelHighBits", "[F] pitched\n\"Piano\" 31 31 9D 00 F4 F2 46 F6 16\n",
     "line 2: the C0h byte uses bits 4..7, which the chip ignores"},
    {"VoiceBeforeFamily", "\"Piano\" 31 31 9D 00 F4 F2 46 F6 06\n",
     "line 1: a voice before the first [family] header"},
    {"UnknownKind", "# c\n[F] tuned\n",
     "line 2: a family is \"pitched\" or \"unpitched\", not \"tuned\""},
    {"UnclosedFamily", "[F pitched\n", "line 1: a family header needs its closing ']'"},
    {"StrayLine", "[F] pitched\nPiano 31 31\n",
     "line 2: neither a comment, a [family] header nor a \"voice\" row"},
    {"TooFewVoices", "[F] pitched\n\"Piano\" 31 31 9D 00 F4 F2 46 F6 06\n",
     "the table has 1 voices; the bank needs 2"},
};

INSTANTIATE_TEST_SUITE_P(Tables, BankTableFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The build step itself: a faulty table fails the build, says where, and
// leaves no bank behind.
TEST(MakeBank, AFaultyTableWritesNoBank) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qm-make-bank-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path table = dir / "voices.txt";
  std::ofstream(table) << "[F] pitched\n\"Twelve chars\" 31 31 9D 00 F4 F2 46 F6 06\n";
  const std::filesystem::path out = dir / "ST.BNK";
  const std::filesystem::path log = dir / "log";
  const std::string command =
      std::string(QM_MAKE_BANK) + " " + table.string() + " " + out.string() + " 2>" + log.string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(log);
  const std::string message((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(message,
            table.string() + ": line 2: name \"Twelve chars\" has 12 characters; at most 10\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  std::filesystem::remove_all(dir);
}

}  // namespace
