// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/voice_bank.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/song.h"
#include "platform/pit.h"
#include "shell/startup.h"
#include "tests/support/file_faults.h"
#include "tests/support/shell_fixture.h"

namespace {

using qm_test::BankRecord;
using qm_test::NumberedBank;
using qm_test::Peek;

class VoiceBank : public qm_test::ShellTest {
 protected:
  std::array<VoiceRecord, kBankVoiceCount + 1> LoadedBank(const std::vector<std::uint8_t>& file) {
    UseBank(file);
    StartProgram();
    return Peek([] { return BankVoices; });
  }
};

// Slot i holds record i of NumberedBank: its name, bytes 10..17 as
// registers 1..8, byte 18 as register 11, the rest of Silence.
void ExpectNumberedVoice(const VoiceRecord& v, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Voice %03d ", i % 1000);
  EXPECT_EQ(v.name, name) << i;
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(v.Reg(k), i + k - 1) << i << " reg " << k;
  EXPECT_EQ(v.Reg(11), i + 8) << i;
  for (int k : {9, 10, 12, 13})
    EXPECT_EQ(v.Reg(k), 0) << i << " reg " << k;
}

struct BankCase {
  const char* name;
  int records;
  int extra_bytes;  // a trailing part shorter than a record
  int filled;
};

class BankSizes : public VoiceBank, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankSizes, FillWholeRecordsAndLeaveTheRestSilent) {
  const BankCase& c = GetParam();
  std::vector<std::uint8_t> file = NumberedBank(c.records);
  file.resize(file.size() + static_cast<std::size_t>(c.extra_bytes), 0x41);
  const auto bank = LoadedBank(file);
  for (int i = 1; i <= kBankVoiceCount; ++i) {
    if (i <= c.filled) {
      ExpectNumberedVoice(bank[static_cast<std::size_t>(i)], i);
    } else {
      EXPECT_EQ(bank[static_cast<std::size_t>(i)], Silence) << i;
      EXPECT_EQ(bank[static_cast<std::size_t>(i)].name, "Silence   ");
    }
  }
}

const BankCase kBankCases[] = {
    {"Empty", 0, 0, 0},
    {"SevenRecords", 7, 0, 7},
    {"ThreeHundredRecords", 300, 0, 200},
    {"TwoHundredRecords", 200, 0, 200},
    {"TrailingPartialRecord", 7, 13, 7},
};

INSTANTIATE_TEST_SUITE_P(Files, BankSizes, ::testing::ValuesIn(kBankCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(VoiceBank, NamesKeepEveryByteAndByteNineteenIsUnused) {
  const std::string odd_name("\x00\xFF \r\n\x1A\x80z  ", 10);
  auto file = BankRecord(odd_name, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAA});
  auto second = BankRecord("  blanks  ", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF});
  file.insert(file.end(), second.begin(), second.end());
  const auto bank = LoadedBank(file);
  EXPECT_EQ(bank[1].name.len, 10);
  EXPECT_EQ(bank[1].name.view(), odd_name);
  EXPECT_EQ(bank[2].name, "  blanks  ");
  VoiceRecord expected = Silence;
  expected.name = odd_name;
  for (int k = 1; k <= 8; ++k)
    expected.Reg(k) = static_cast<std::uint8_t>(k);
  expected.Reg(11) = 9;
  EXPECT_EQ(bank[1], expected);
}

TEST_F(VoiceBank, TheCurrentDirectoryComesFirst) {
  const std::filesystem::path before = std::filesystem::current_path();
  qm_test::TempDir current, beside;
  qm_test::WriteFile(current.path() / "st.bnk", BankRecord("Current", {}));
  qm_test::WriteFile(beside.path() / "ST.BNK", BankRecord("Beside", {}));
  VoiceBankSearch search;
  search.places = {{"ST.BNK", false}, {(beside.path() / "ST.BNK").string(), true}};
  ASSERT_EQ(::chdir(current.path().c_str()), 0);

  SetVoiceBankSearch(search);
  StartProgram();
  // The DOS name finds the file whatever its case.
  EXPECT_EQ(Peek([] { return BankVoices[1].name.str(); }), "Current   ");
  host_.Key("Alt-X");
  ASSERT_TRUE(host_.WaitForExit());

  std::filesystem::remove(current.path() / "st.bnk");
  SetVoiceBankSearch(search);
  pc::HeadlessHost second;
  second.Start(QuavermillMain);
  ASSERT_TRUE(second.WaitForKeyWait());
  EXPECT_EQ(Peek([] { return BankVoices[1].name.str(); }), "Beside    ");
  second.Stop();
  std::filesystem::current_path(before);
}

class MissingBank : public qm_test::ShellTest {
 protected:
  void ExpectBox(const std::vector<std::string>& lines, int column) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = 11 + static_cast<int>(i);
      const int width = static_cast<int>(lines[i].size());
      EXPECT_EQ(host_.Text(column, row, width), lines[i]) << row;
      for (int x = column; x < column + width; ++x)
        ASSERT_EQ(host_.Attr(x, row), 0x4E) << x;
      EXPECT_EQ(host_.Attr(column - 1, row), 0x08) << row;  // the main screen around it
      EXPECT_EQ(host_.Attr(column + width, row), 0x08) << row;
    }
  }
};

TEST_F(MissingBank, ShowsTheBoxWaitsForAKeyAndExitsWithOne) {
  VoiceBankSearch search;
  search.places = {{(dir_.path() / "NONE.BNK").string(), true}};
  SetVoiceBankSearch(search);
  host_.EnablePortLog(true);
  const pc::InterruptHandler found = pc::GetIntVec(pc::kTimerTickVector);
  host_.Start(QuavermillMain);
  ASSERT_TRUE(host_.WaitForKeyWait());
  ExpectBox({"\xDA" + std::string(10, '\xC4') + "[Error:]" + std::string(9, '\xC4') + "\xBF",
             "\xB3 Could not find <ST.BNK>!  \xB3", "\xB3" + std::string(27, ' ') + "\xB3",
             "\xB3 Press any key to abort... \xB3", "\xC0" + std::string(27, '\xC4') + "\xD9"},
            22);
  EXPECT_EQ(host_.Text(4, 1, 4), "File");  // over the main screen
  // The empty song comes only after the bank: until then every song global
  // is zero, and the tick shows it.
  host_.RunTicks(1);
  EXPECT_EQ(host_.Text(10, 24, 62),
            "Edit octave  : 2     Played pattern : 00    Playing speed : 00");
  EXPECT_EQ(host_.Text(10, 23, 62),
            "Edit pattern : 00    Played line    : 00    Song length   : 00");
  EXPECT_EQ(Peek([] { return SongName.size(); }), 0u);
  host_.ClearPortLog();
  host_.Key("F2");  // an extended key is one key
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 1);
  EXPECT_TRUE(host_.Result().message.empty());
  // The timer rate is given back by the program itself, the handler too.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> pit;
  for (const auto& a : host_.PortLog()) {
    if (a.is_out && a.port >= 0x40 && a.port <= 0x43) pit.emplace_back(a.port, a.value);
  }
  EXPECT_EQ(pit, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{
                     {0x43, 0x34}, {0x40, 0x00}, {0x40, 0x00}}));
  EXPECT_EQ(pc::GetIntVec(pc::kTimerTickVector), found);
  for (int y = 1; y <= 25; ++y)
    EXPECT_EQ(host_.Row(y), std::string(80, ' ')) << y;
  EXPECT_EQ(host_.Attr(1, 1), 0x07);
  EXPECT_FALSE(host_.Cursor().Visible());
}

// A bank that is there but cannot serve is not "missing": the box says
// what is wrong with it, and the program ends as for a missing bank.
struct UnusableCase {
  const char* name;
  const char* reason;
  void (*make)(const std::filesystem::path& bank);  // makes what stands at the bank's place
};

void WriteBytes(const std::filesystem::path& bank, std::size_t n) {
  qm_test::WriteFile(bank, std::vector<std::uint8_t>(n, 0x41));
}

const UnusableCase kUnusableCases[] = {
    {"ShorterThanARecord", "It holds no whole voice record (20 bytes).",
     [](const std::filesystem::path& bank) { WriteBytes(bank, 19); }},
    {"OneByte", "It holds no whole voice record (20 bytes).",
     [](const std::filesystem::path& bank) { WriteBytes(bank, 1); }},
    {"Directory", "It is a directory.",
     [](const std::filesystem::path& bank) { std::filesystem::create_directory(bank); }},
    {"Fifo", "It is not a regular file.",
     [](const std::filesystem::path& bank) { ASSERT_EQ(::mkfifo(bank.c_str(), 0600), 0); }},
    {"Unreadable", "File access denied.",
     [](const std::filesystem::path& bank) {
       qm_test::WriteFile(bank, NumberedBank(3));
       std::filesystem::permissions(bank, std::filesystem::perms::none);
     }},
};

class UnusableBank : public MissingBank, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableBank, SaysWhyInTheBoxAndExitsWithOne) {
  const qm_test::PermissionsApply as_a_user;
  const std::filesystem::path bank = dir_.path() / "BANK";
  GetParam().make(bank);
  VoiceBankSearch search;
  // What stands first is the bank: the place after it is not tried.
  search.places = {{bank.string(), true}, {(dir_.path() / "ST.BNK").string(), true}};
  SetVoiceBankSearch(search);
  host_.Start(QuavermillMain);
  ASSERT_TRUE(host_.WaitForKeyWait());
  const std::string reason = std::string(" ") + GetParam().reason;
  const int interior = std::max(27, static_cast<int>(reason.size()) + 2);
  auto framed = [&](const std::string& text) {
    return "\xB3" + text + std::string(static_cast<std::size_t>(interior) - text.size(), ' ') +
           "\xB3";
  };
  ExpectBox({"\xDA" + std::string(10, '\xC4') + "[Error:]" +
                 std::string(static_cast<std::size_t>(interior - 18), '\xC4') + "\xBF",
             framed(" Could not load <ST.BNK>:"), framed(reason), framed(""),
             framed(" Press any key to abort..."),
             "\xC0" + std::string(static_cast<std::size_t>(interior), '\xC4') + "\xD9"},
            22);
  host_.Key("x");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(Places, UnusableBank, ::testing::ValuesIn(kUnusableCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(MissingBank, ADeviceIsNoBank) {
  VoiceBankSearch search;
  search.places = {{"/dev/null", true}};
  SetVoiceBankSearch(search);
  host_.Start(QuavermillMain);
  ASSERT_TRUE(host_.WaitForKeyWait());
  EXPECT_EQ(host_.Text(22, 13, 30), "\xB3 It is not a regular file.  \xB3");
  host_.Key("x");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 1);
}

TEST_F(MissingBank, TheBoxNamesTheFileAskedFor) {
  VoiceBankSearch search;
  search.places = {{"my/voices.bnk", true}};
  search.shown_name = "my/voices.bnk";
  SetVoiceBankSearch(search);
  host_.Start(QuavermillMain);
  ASSERT_TRUE(host_.WaitForKeyWait());
  // Wider by the longer name: 13 + 21 = 34 columns inside.
  ExpectBox({"\xDA" + std::string(10, '\xC4') + "[Error:]" + std::string(16, '\xC4') + "\xBF",
             "\xB3 Could not find <my/voices.bnk>!  \xB3", "\xB3" + std::string(34, ' ') + "\xB3",
             "\xB3 Press any key to abort..." + std::string(8, ' ') + "\xB3",
             "\xC0" + std::string(34, '\xC4') + "\xD9"},
            22);
  host_.Key("x");
  ASSERT_TRUE(host_.WaitForExit());
}

TEST_F(MissingBank, ANameTooLongForTheScreenKeepsItsEnd) {
  const std::string long_name = std::string(70, 'd') + "/the-end.bnk";
  VoiceBankSearch search;
  search.places = {{long_name, true}};
  search.shown_name = long_name;
  SetVoiceBankSearch(search);
  host_.Start(QuavermillMain);
  ASSERT_TRUE(host_.WaitForKeyWait());
  const std::string row12 = host_.Row(12);
  EXPECT_EQ(row12.front(), '\xB3');
  EXPECT_EQ(row12.back(), '\xB3');
  EXPECT_NE(row12.find("<...ddd"), std::string::npos);
  EXPECT_NE(row12.find("/the-end.bnk>!"), std::string::npos);
  host_.Key("x");
  ASSERT_TRUE(host_.WaitForExit());
}

}  // namespace
