// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill bank` as a user runs it: each import and export with the
// bank's bytes compared before and after record by record, the listing, and
// every bad input refused with its one line, the bank byte for byte as it
// was and nothing left behind in the directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/voice_file_bytes.h"

namespace {

using qm_test::CountingBytes;
using qm_test::ElevenBytes;
using qm_test::SbiFile;
using Bytes = std::vector<std::uint8_t>;

// A 20-byte bank record from a file voice's eleven bytes: the name padded,
// 20h..80h, C0h, and the unused byte as the bank had it.
Bytes RecordOf(const std::string& name, const ElevenBytes& regs, std::uint8_t unused) {
  Bytes r(name.begin(), name.end());
  r.resize(10, ' ');
  r.insert(r.end(), regs.begin(), regs.begin() + 8);
  r.push_back(regs[10]);
  r.push_back(unused);
  return r;
}

// NumberedBank's record n has its unused byte n + 9.
std::uint8_t UnusedByteOf(int n) {
  return static_cast<std::uint8_t>(n + 9);
}

ElevenBytes WithoutWaveSelects(ElevenBytes regs) {
  regs[8] = regs[9] = 0;
  return regs;
}

class BankCommand : public testing::Test {
 protected:
  void SetUp() override {
    qm_test::WriteFile(Path("ST.BNK"), qm_test::NumberedBank(200));
    qm_test::WriteFile(Path("piano.sbi"),
                       SbiFile("Piano", WithoutWaveSelects(CountingBytes(0x20))));
    qm_test::WriteFile(Path("wavy.sbi"), SbiFile("Wavy", CountingBytes(0x20)));
    qm_test::WriteFile(Path("bank.ibk"), qm_test::IbkFile(qm_test::IbkName));
  }

  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  // A text with "@NAME" for the file NAME in the test's directory.
  std::string InDirectory(std::string text) const {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
      text.replace(at, 1, dir_.str() + "/");
    return text;
  }

  // `quavermill bank ARGS`, an argument "@NAME" standing for the file NAME in
  // the test's directory.
  e2e::RunResult Run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {QM_EDITOR_PATH, "bank"};
    for (const std::string& a : args)
      argv.push_back(a.starts_with("@") ? Path(a.substr(1)) : a);
    return e2e::RunCommand(argv);
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  Bytes Bank() const { return qm_test::ReadFile(Path("ST.BNK")); }

  // The records of the bank that differ from `before`, by number.
  std::map<int, Bytes> ChangedRecords(const Bytes& before) const {
    const Bytes after = Bank();
    EXPECT_EQ(after.size(), 4000u);
    std::map<int, Bytes> changed;
    for (std::size_t n = 1; n <= 200 && after.size() == 4000; ++n) {
      const auto at = static_cast<std::ptrdiff_t>((n - 1) * 20);
      const Bytes record(after.begin() + at, after.begin() + at + 20);
      if (!std::equal(record.begin(), record.end(), before.begin() + at))
        changed[static_cast<int>(n)] = record;
    }
    return changed;
  }

  qm_test::TempDir dir_;
};

struct ImportCase {
  const char* name;
  std::vector<std::string> args;
  std::map<int, Bytes> records;  // every record that changes, as it is after
  std::string out;               // standard output, "@NAME" for a file NAME
  std::string err;               // a part of standard error; empty: nothing there
};

void PrintTo(const ImportCase& c, std::ostream* os) {
  *os << c.name;
}

std::map<int, Bytes> IbkRecords(int first, int from_instrument, int count) {
  std::map<int, Bytes> records;
  for (int i = 0; i < count; ++i) {
    const int k = from_instrument + i;
    records[first + i] = RecordOf(qm_test::IbkName(k), CountingBytes(static_cast<std::uint8_t>(k)),
                                  UnusedByteOf(first + i));
  }
  return records;
}

class BankImports : public BankCommand, public testing::WithParamInterface<ImportCase> {};

TEST_P(BankImports, ReplaceExactlyThoseVoices) {
  const ImportCase& c = GetParam();
  const Bytes before = Bank();
  const std::set<std::string> names = Names();
  const e2e::RunResult r = Run(c.args);
  EXPECT_EQ(r.status, (e2e::ExitStatus{0, 0})) << r.err;
  EXPECT_EQ(ChangedRecords(before), c.records);
  EXPECT_EQ(r.out, InDirectory(c.out));
  if (c.err.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  }
  EXPECT_EQ(Names(), names) << "no temporary left beside the bank";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BankImports,
    testing::Values(
        ImportCase{"SbiIntoVoice7",
                   {"import", "@ST.BNK", "7", "@piano.sbi"},
                   {{7, RecordOf("Piano", CountingBytes(0x20), UnusedByteOf(7))}},
                   "@ST.BNK: voice 7 is now \"Piano\"\n",
                   ""},
        ImportCase{"SbiWithWaveSelectsDropsThem",
                   {"import", "@ST.BNK", "1", "@wavy.sbi"},
                   {{1, RecordOf("Wavy", CountingBytes(0x20), UnusedByteOf(1))}},
                   "@ST.BNK: voice 1 is now \"Wavy\"\n",
                   "quavermill bank: a bank holds no wave selects: dropped those of voice 1 "
                   "(modulator 40, carrier 41)"},
        ImportCase{"OneIbkInstrumentIntoTheLastVoice",
                   {"import", "@ST.BNK", "200", "@bank.ibk:42"},
                   IbkRecords(200, 42, 1),
                   "@ST.BNK: voice 200 is now \"Ibk 42\"\n",
                   "dropped those of voice 200 (modulator 50, carrier 51)"},
        ImportCase{"TheFirstIbkInstrument",
                   {"import", "@ST.BNK", "5", "@bank.ibk:1"},
                   IbkRecords(5, 1, 1),
                   "@ST.BNK: voice 5 is now \"Ibk 1\"\n",
                   "voice 5"},
        ImportCase{"AWholeIbkFromVoice73",
                   {"import", "@ST.BNK", "73", "@bank.ibk"},
                   IbkRecords(73, 1, 128),
                   "@ST.BNK: voices 73..200 are now the 128 of " + std::string("@bank.ibk") + "\n",
                   "dropped those of voices 73..200"},
        ImportCase{"AWholeIbkFromVoice1",
                   {"import", "@ST.BNK", "1", "@bank.ibk"},
                   IbkRecords(1, 1, 128),
                   "@ST.BNK: voices 1..128 are now the 128 of @bank.ibk\n",
                   "voices 1..128"}),
    [](const testing::TestParamInfo<ImportCase>& c) { return std::string(c.param.name); });

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string err;  // the line's text after "quavermill bank: ", "@NAME" a file
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class BadBankCommands : public BankCommand, public testing::WithParamInterface<BadCase> {
 protected:
  void SetUp() override {
    BankCommand::SetUp();
    qm_test::WriteFile(Path("short.sbi"), SbiFile("Short", {}, 0, 46));
    qm_test::WriteFile(Path("short.ibk"), qm_test::IbkFile(qm_test::IbkName, 3203));
    qm_test::WriteFile(Path("song.qvm"), Bytes{'Q', 'V', 'M', '1', '.', '1'});
    Bytes big = qm_test::NumberedBank(200);
    big.push_back(0);
    qm_test::WriteFile(Path("big.bnk"), big);
    qm_test::WriteFile(Path("small.bnk"), qm_test::NumberedBank(199));
    qm_test::WriteFile(Path("out.sbi"), Bytes{1, 2, 3});
  }
};

TEST_P(BadBankCommands, SayWhyInOneLineAndLeaveEverythingAsItWas) {
  const BadCase& c = GetParam();
  std::map<std::string, Bytes> files;
  for (const std::string& name : Names())
    files[name] = qm_test::ReadFile(Path(name));
  const e2e::RunResult r = Run(c.args);
  EXPECT_EQ(r.status, (e2e::ExitStatus{c.code, 0}));
  EXPECT_EQ(r.err, "quavermill bank: " + InDirectory(c.err) + "\n");
  EXPECT_EQ(r.out, "");
  std::map<std::string, Bytes> after;
  for (const std::string& name : Names())
    after[name] = qm_test::ReadFile(Path(name));
  EXPECT_TRUE(after == files) << "every file byte for byte as it was, and no other";
}

const std::string kHelp = " (quavermill bank --help)";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBankCommands,
    testing::Values(
        BadCase{"WrongMagic",
                {"import", "@ST.BNK", "1", "@song.qvm"},
                1,
                "@song.qvm: not a voice file: it starts with neither SBI 1Ah nor IBK 1Ah"},
        BadCase{"ShortSbi",
                {"import", "@ST.BNK", "1", "@short.sbi"},
                1,
                "@short.sbi: truncated: voice register byte at offset 0x2E needs 1 bytes, 0 "
                "left"},
        BadCase{"ShortIbk",
                {"import", "@ST.BNK", "1", "@short.ibk:3"},
                1,
                "@short.ibk: truncated: voice name at offset 0xC7B needs 9 bytes, 8 left"},
        BadCase{
            "VoiceZero", {"import", "@ST.BNK", "0", "@piano.sbi"}, 1, "voice 0 is outside 1..200"},
        BadCase{"Voice201",
                {"import", "@ST.BNK", "201", "@piano.sbi"},
                1,
                "voice 201 is outside 1..200"},
        BadCase{"InstrumentZero",
                {"import", "@ST.BNK", "1", "@bank.ibk:0"},
                1,
                "instrument 0 is outside 1..128"},
        BadCase{"Instrument129",
                {"import", "@ST.BNK", "1", "@bank.ibk:129"},
                1,
                "instrument 129 is outside 1..128"},
        BadCase{"InstrumentOfAnSbi",
                {"import", "@ST.BNK", "1", "@piano.sbi:1"},
                1,
                "@piano.sbi: an SBI file holds one voice; name it without :K"},
        BadCase{"WholeIbkPast200",
                {"import", "@ST.BNK", "74", "@bank.ibk"},
                1,
                "@bank.ibk: its 128 voices from voice 74 run past voice 200 (the last start is "
                "73)"},
        BadCase{"MissingFile",
                {"import", "@ST.BNK", "1", "@none.sbi"},
                1,
                "@none.sbi: cannot open: No such file or directory"},
        BadCase{"MissingBank",
                {"import", "@NONE.BNK", "1", "@piano.sbi"},
                1,
                "@NONE.BNK: cannot open: No such file or directory"},
        BadCase{"BankOfOneByteMore",
                {"import", "@big.bnk", "1", "@piano.sbi"},
                1,
                "@big.bnk: not a voice bank: it has 4001 bytes, a bank 4000 (200 voices of 20)"},
        BadCase{"BankOf199Voices",
                {"export", "@small.bnk", "1", "-o", "@x.sbi"},
                1,
                "@small.bnk: not a voice bank: it has 3980 bytes, a bank 4000 (200 voices of 20)"},
        BadCase{"ListOfNoBank",
                {"list", "@small.bnk"},
                1,
                "@small.bnk: not a voice bank: it has 3980 bytes, a bank 4000 (200 voices of 20)"},
        BadCase{"ExportOfVoice201",
                {"export", "@ST.BNK", "201", "-o", "@x.sbi"},
                1,
                "voice 201 is outside 1..200"},
        BadCase{"ExportOverTheBank",
                {"export", "@ST.BNK", "1", "-o", "@ST.BNK"},
                1,
                "@ST.BNK: is the input file; choose another output"},
        BadCase{"ExportIntoNoDirectory",
                {"export", "@ST.BNK", "1", "-o", "@none/x.sbi"},
                1,
                "@none/x.sbi: cannot create: No such file or directory"},
        BadCase{"NoCommand", {}, 2, "give list, import or export" + kHelp},
        BadCase{"UnknownCommand",
                {"show"},
                2,
                "no bank command \"show\"; give list, import or export" + kHelp},
        BadCase{"ImportWithoutAFile",
                {"import", "@ST.BNK", "1"},
                2,
                "import takes a bank, a voice number and a file" + kHelp},
        BadCase{"ImportOfTwoFiles",
                {"import", "@ST.BNK", "1", "@piano.sbi", "@wavy.sbi"},
                2,
                "import takes a bank, a voice number and a file" + kHelp},
        BadCase{"VoiceNotANumber",
                {"import", "@ST.BNK", "seven", "@piano.sbi"},
                2,
                "the voice number must be a number, not \"seven\"" + kHelp},
        BadCase{"ExportWithoutOutput",
                {"export", "@ST.BNK", "1"},
                2,
                "export takes a bank, a voice number and -o FILE.sbi" + kHelp},
        BadCase{"ExportOfTwoOutputs",
                {"export", "@ST.BNK", "1", "-o", "@a.sbi", "-o", "@b.sbi"},
                2,
                "export takes one -o FILE.sbi" + kHelp},
        BadCase{"ListOfTwoBanks",
                {"list", "@ST.BNK", "@big.bnk"},
                2,
                "list takes one bank at most" + kHelp}),
    [](const testing::TestParamInfo<BadCase>& c) { return std::string(c.param.name); });

TEST_F(BankCommand, ExportsAVoiceAsTheSbiFileOfItsBytes) {
  qm_test::WriteFile(Path("out.sbi"), Bytes{1, 2, 3});
  const Bytes before = Bank();
  const e2e::RunResult r = Run({"export", "@ST.BNK", "7", "-o", "@out.sbi"});
  EXPECT_EQ(r.status, (e2e::ExitStatus{0, 0})) << r.err;
  EXPECT_EQ(r.out, Path("out.sbi") + ": voice 7, \"Voice 007\"\n");
  // Record 7's bytes 10..18 are 7..15: 20h..80h, then C0h; no wave selects.
  ElevenBytes regs = CountingBytes(7);
  regs[8] = regs[9] = 0;
  regs[10] = 15;
  EXPECT_EQ(qm_test::ReadFile(Path("out.sbi")), SbiFile("Voice 007", regs))
      << "the earlier file replaced";
  EXPECT_EQ(Bank(), before);
  EXPECT_EQ(Names(),
            (std::set<std::string>{"ST.BNK", "bank.ibk", "out.sbi", "piano.sbi", "wavy.sbi"}));
}

TEST_F(BankCommand, ABankRewrittenKeepsItsPermissions) {
  namespace fs = std::filesystem;
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(Path("ST.BNK"), mode);
  ASSERT_EQ(Run({"import", "@ST.BNK", "3", "@piano.sbi"}).status.code, 0);
  EXPECT_EQ(fs::status(Path("ST.BNK")).permissions(), mode);
}

TEST_F(BankCommand, AnIbkInstrumentThroughTheBankComesOutAsItsSbiWithoutWaveSelects) {
  ASSERT_EQ(Run({"import", "@ST.BNK", "9", "@bank.ibk:100"}).status.code, 0);
  ASSERT_EQ(Run({"export", "@ST.BNK", "9", "-o", "@i100.sbi"}).status.code, 0);
  EXPECT_EQ(qm_test::ReadFile(Path("i100.sbi")),
            SbiFile("Ibk 100", WithoutWaveSelects(CountingBytes(100))));
}

TEST_F(BankCommand, AnSbiWithoutWaveSelectsGoesThroughTheBankByteForByte) {
  ASSERT_EQ(Run({"import", "@ST.BNK", "150", "@piano.sbi"}).status.code, 0);
  ASSERT_EQ(Run({"export", "@ST.BNK", "150", "-o", "@again.sbi"}).status.code, 0);
  EXPECT_EQ(qm_test::ReadFile(Path("again.sbi")), qm_test::ReadFile(Path("piano.sbi")));
}

TEST_F(BankCommand, SaysWhichVoicesLostTheirWaveSelectsInRuns) {
  // Only instruments 2 and 5..7 have wave selects.
  Bytes ibk = qm_test::IbkFile(qm_test::IbkName);
  for (int k = 1; k <= 128; ++k) {
    if (k == 2 || (k >= 5 && k <= 7)) continue;
    const std::size_t record = 4 + static_cast<std::size_t>(k - 1) * 16;
    ibk[record + 8] = ibk[record + 9] = 0;
  }
  qm_test::WriteFile(Path("some.ibk"), ibk);
  const e2e::RunResult r = Run({"import", "@ST.BNK", "10", "@some.ibk"});
  EXPECT_EQ(r.status, (e2e::ExitStatus{0, 0}));
  EXPECT_EQ(r.err,
            "quavermill bank: a bank holds no wave selects: dropped those of voices 11, "
            "14..16\n");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST_F(BankCommand, ListsEveryVoiceWithItsNumberNameAndNineBytes) {
  const e2e::RunResult r = Run({"list", "@ST.BNK"});
  EXPECT_EQ(r.status, (e2e::ExitStatus{0, 0}));
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines[0], "  1  Voice 001   01 02 03 04 05 06 07 08 09");
  EXPECT_EQ(lines[98], " 99  Voice 099   63 64 65 66 67 68 69 6A 6B");
  EXPECT_EQ(lines[199], "200  Voice 200   C8 C9 CA CB CC CD CE CF D0");
}

TEST_F(BankCommand, ListsTheBankOfTheCurrentDirectoryWhenNoneIsNamed) {
  const e2e::RunResult r = e2e::RunCommand(
      {"/bin/sh", "-c", "cd '" + dir_.str() + "' && exec '" QM_EDITOR_PATH "' bank list"});
  EXPECT_EQ(r.status, (e2e::ExitStatus{0, 0})) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines[6], "  7  Voice 007   07 08 09 0A 0B 0C 0D 0E 0F");
}

TEST_F(BankCommand, ShowsItsUsageOnAsking) {
  const e2e::RunResult r = Run({"--help"});
  EXPECT_EQ(r.status, (e2e::ExitStatus{0, 0}));
  EXPECT_TRUE(r.out.starts_with("usage: quavermill bank list [BANK]\n")) << r.out;
  EXPECT_EQ(r.err, "");
}

}  // namespace
