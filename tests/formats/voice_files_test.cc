// SPDX-License-Identifier: GPL-2.0-or-later
// The SBI and IBK readers and writers and the bank record writer: tables of
// good and bad files, the register order, the name rule, and the round
// trips SBI -> voice -> SBI and IBK -> bank -> SBI.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/song.h"
#include "formats/ibk_file.h"
#include "formats/sbi_file.h"
#include "formats/voice_bank.h"
#include "formats/voice_file.h"
#include "formats/voice_file_bytes.h"
#include "platform/byte_cursor.h"
#include "tests/support/voice_file_bytes.h"

namespace {

using qm_test::CountingBytes;
using qm_test::IbkFile;
using qm_test::IbkName;
using qm_test::SbiFile;
using qm_test::VoiceFileBytes;

// The voice registers 1..13 that file bytes 0..10 stand for.
constexpr std::array<int, 11> kFileOrder = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 11};

// Registers 1..13 of a voice read from CountingBytes(base).
std::array<std::uint8_t, 13> CountedRegisters(std::uint8_t base) {
  std::array<std::uint8_t, 13> regs{};
  for (std::size_t i = 0; i < kFileOrder.size(); ++i)
    regs[static_cast<std::size_t>(kFileOrder[i] - 1)] = static_cast<std::uint8_t>(base + i);
  return regs;  // A0h and B0h 0
}

template <typename Case>
std::string CaseNumber(const testing::TestParamInfo<Case>& c) {
  return "Case" + std::to_string(c.index);
}

struct GoodSbi {
  const char* what;
  VoiceFileBytes file;
  std::string name;  // the voice's name, 10 characters
};

void PrintTo(const GoodSbi& c, std::ostream* os) {
  *os << c.what;
}

class GoodSbiFiles : public testing::TestWithParam<GoodSbi> {};

TEST_P(GoodSbiFiles, GiveTheNameByTheRuleAndTheRegistersInTheirPlaces) {
  const VoiceRecord voice = ReadSbi(GetParam().file);
  EXPECT_EQ(voice.name.len, 10);
  EXPECT_EQ(voice.name.str(), GetParam().name);
  EXPECT_EQ(voice.registers, CountedRegisters(0x40));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoodSbiFiles,
    testing::Values(
        GoodSbi{"the 52 bytes", SbiFile("Piano", CountingBytes(0x40)), "Piano     "},
        GoodSbi{"47 bytes, the last five left out", SbiFile("Piano", CountingBytes(0x40), 0, 47),
                "Piano     "},
        GoodSbi{"longer, the rest ignored", SbiFile("Piano", CountingBytes(0x40), 0x77, 80),
                "Piano     "},
        GoodSbi{"the five bytes not 0", SbiFile("Piano", CountingBytes(0x40), 0xFF), "Piano     "},
        GoodSbi{"a long name cut to 10", SbiFile("Electric Grand Piano", CountingBytes(0x40)),
                "Electric G"},
        GoodSbi{"32 characters and no NUL", SbiFile(std::string(32, 'x'), CountingBytes(0x40)),
                "xxxxxxxxxx"},
        GoodSbi{"the name ends at its first NUL",
                SbiFile(std::string("Bass\0Junk", 9), CountingBytes(0x40)), "Bass      "},
        GoodSbi{"an empty name is ten blanks", SbiFile("", CountingBytes(0x40)), "          "},
        GoodSbi{"exactly ten characters", SbiFile("0123456789", CountingBytes(0x40)),
                "0123456789"}),
    CaseNumber<GoodSbi>);

enum class Reader { kSbi, kIbk };

struct BadFile {
  const char* what;
  Reader reader;
  VoiceFileBytes file;
  std::string reason;  // a part of the error's text
};

void PrintTo(const BadFile& c, std::ostream* os) {
  *os << c.what;
}

class BadVoiceFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BadVoiceFiles, AreRefusedWithTheReason) {
  try {
    if (GetParam().reader == Reader::kSbi) {
      ReadSbi(GetParam().file);
    } else {
      ReadIbk(GetParam().file);
    }
    FAIL() << "read";
  } catch (const pc::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
  }
}

VoiceFileBytes WithMagic(VoiceFileBytes b, std::string magic) {
  std::copy(magic.begin(), magic.end(), b.begin());
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Sbi, BadVoiceFiles,
    testing::Values(
        BadFile{"empty", Reader::kSbi, {}, "truncated: magic at offset 0x0"},
        BadFile{"three bytes", Reader::kSbi, {'S', 'B', 'I'}, "truncated: magic at offset 0x3"},
        BadFile{"no 1Ah", Reader::kSbi, WithMagic(SbiFile("x", CountingBytes(1)), "SBI "),
                "not an SBI file: it does not start with SBI 1Ah"},
        BadFile{"an IBK file", Reader::kSbi, IbkFile(IbkName), "not an SBI file"},
        BadFile{"lower case", Reader::kSbi, WithMagic(SbiFile("x", CountingBytes(1)), "sbi\x1A"),
                "not an SBI file"},
        BadFile{"the name cut short", Reader::kSbi, SbiFile("x", CountingBytes(1), 0, 30),
                "truncated: voice name at offset 0x4 needs 32 bytes, 26 left"},
        BadFile{"46 bytes", Reader::kSbi, SbiFile("x", CountingBytes(1), 0, 46),
                "truncated: voice register byte at offset 0x2E"}),
    CaseNumber<BadFile>);

TEST(SbiWriter, WritesTheLayoutWithTheNameTrimmedAndTheFiveBytesZero) {
  VoiceRecord voice = Silence;
  voice.name = "Organ     ";
  for (int k = 1; k <= 13; ++k)
    voice.Reg(k) = static_cast<std::uint8_t>(0x10 * k);
  // From a file's layout, not from the writer: A0h and B0h have no place.
  std::array<std::uint8_t, 11> regs{};
  for (std::size_t i = 0; i < regs.size(); ++i)
    regs[i] = static_cast<std::uint8_t>(0x10 * kFileOrder[i]);
  VoiceFileBytes expected = SbiFile("Organ", {});
  std::copy(regs.begin(), regs.end(), expected.begin() + 36);
  const auto written = SerializeSbi(voice);
  EXPECT_EQ(VoiceFileBytes(written.begin(), written.end()), expected);
}

TEST(SbiRoundTrip, AFileThroughASongVoiceComesBackByteForByte) {
  for (const std::string name : {"Piano", "", "0123456789", "Bell  Tree", "ab\b"}) {
    const VoiceFileBytes file = SbiFile(name, CountingBytes(0xA0));
    const VoiceRecord voice = ReadSbi(file);
    const auto again = SerializeSbi(voice);
    EXPECT_EQ(VoiceFileBytes(again.begin(), again.end()), file) << name;
    // And the voice through its file is the voice.
    EXPECT_EQ(ReadSbi(again), voice) << name;
  }
}

TEST(IbkReader, ReadsAll128WithTheirNamesAndRegisters) {
  const IbkVoices voices = ReadIbk(IbkFile(IbkName));
  for (int k = 1; k <= 128; ++k) {
    const VoiceRecord& v = voices[static_cast<std::size_t>(k - 1)];
    std::string name = IbkName(k);
    name.resize(10, ' ');
    EXPECT_EQ(v.name.str(), name);
    EXPECT_EQ(v.registers, CountedRegisters(static_cast<std::uint8_t>(k))) << k;
  }
}

TEST(IbkReader, TakesANineCharacterNameWholeAndALongerFileAsFarAsItsLayout) {
  const auto name_of = [](int k) { return k == 5 ? std::string("NineChars") : std::string(); };
  const IbkVoices voices = ReadIbk(IbkFile(name_of, kIbkFileBytes + 100));
  EXPECT_EQ(voices[4].name.str(), "NineChars ");
  EXPECT_EQ(voices[0].name.str(), std::string(10, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Ibk, BadVoiceFiles,
    testing::Values(BadFile{"empty", Reader::kIbk, {}, "truncated: magic"},
                    BadFile{"an SBI file", Reader::kIbk, SbiFile("x", CountingBytes(1)),
                            "not an IBK file: it does not start with IBK 1Ah"},
                    BadFile{"records cut", Reader::kIbk, IbkFile(IbkName, 1000),
                            "truncated: voice register byte"},
                    BadFile{"only the records", Reader::kIbk, IbkFile(IbkName, 2052),
                            "truncated: voice name at offset 0x804"},
                    BadFile{"one byte short", Reader::kIbk, IbkFile(IbkName, kIbkFileBytes - 1),
                            "truncated: voice name at offset 0xC7B needs 9 bytes, 8 left"}),
    CaseNumber<BadFile>);

TEST(IbkWriter, WritesTheLayoutThatTheReaderAndTheHandMadeFileShare) {
  const VoiceFileBytes file = IbkFile(IbkName);
  EXPECT_EQ(SerializeIbk(ReadIbk(file)), file);
}

TEST(IbkWriter, CutsANameToEightCharactersSoThatItEndsInNul) {
  IbkVoices voices;
  voices.fill(Silence);
  voices[0].name = "Harpsichrd";
  const std::vector<std::uint8_t> file = SerializeIbk(voices);
  const std::string field(file.begin() + 2052, file.begin() + 2061);
  EXPECT_EQ(field, std::string("Harpsich\0", 9));
  EXPECT_EQ(ReadIbk(file)[0].name.str(), "Harpsich  ");
}

TEST(VoiceFileKind, IsToldByTheMagic) {
  const struct {
    VoiceFileBytes bytes;
    VoiceFileKind kind;
  } cases[] = {
      {SbiFile("x", {}), VoiceFileKind::kSbi},        {{'S', 'B', 'I', 0x1A}, VoiceFileKind::kSbi},
      {IbkFile(IbkName), VoiceFileKind::kIbk},        {{'I', 'B', 'K'}, VoiceFileKind::kOther},
      {{'I', 'B', 'K', 0x1B}, VoiceFileKind::kOther}, {{}, VoiceFileKind::kOther},
      {{'Q', 'V', 'M', '1'}, VoiceFileKind::kOther},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VoiceFileKindOf(c.bytes), c.kind) << c.bytes.size();
}

TEST(VoiceFile, IsReadByItsKindAndAnythingElseRefused) {
  const VoiceFileBytes sbi = SbiFile("One", CountingBytes(9));
  EXPECT_EQ(ReadVoiceFile(sbi), std::vector<VoiceRecord>{ReadSbi(sbi)});
  const VoiceFileBytes ibk = IbkFile(IbkName);
  const IbkVoices all = ReadIbk(ibk);
  EXPECT_EQ(ReadVoiceFile(ibk), std::vector<VoiceRecord>(all.begin(), all.end()));
  for (const VoiceFileBytes& other :
       {VoiceFileBytes{}, VoiceFileBytes{'Q', 'V', 'M', '1', '.', '1'}, WithMagic(sbi, "IBK ")}) {
    try {
      ReadVoiceFile(other);
      ADD_FAILURE() << "read " << other.size() << " bytes";
    } catch (const pc::FormatError& e) {
      EXPECT_STREQ(e.what(), "not a voice file: it starts with neither SBI 1Ah nor IBK 1Ah");
    }
  }
  // A damaged file of a kind says what is wrong with it.
  EXPECT_THROW(ReadVoiceFile(SbiFile("x", {}, 0, 40)), pc::FormatError);
}

// A bank of 200 records, record i's bytes all i, its unused byte 0xE0 + i.
std::vector<std::uint8_t> PatternedBank() {
  std::vector<std::uint8_t> bank(kBankFileBytes);
  for (std::size_t i = 0; i < kBankVoiceCount; ++i) {
    std::fill_n(bank.begin() + static_cast<std::ptrdiff_t>(i * 20), 19,
                static_cast<std::uint8_t>(i + 1));
    bank[i * 20 + 19] = static_cast<std::uint8_t>(0xE0 + i);
  }
  return bank;
}

std::span<std::uint8_t, kBankRecordBytes> Record(std::vector<std::uint8_t>& bank, int n) {
  return std::span(bank).subspan(static_cast<std::size_t>(n - 1) * 20).first<kBankRecordBytes>();
}

TEST(BankRecordWriter, ReplacesTheNineteenBytesOfThatRecordOnly) {
  std::vector<std::uint8_t> bank = PatternedBank();
  const std::vector<std::uint8_t> before = bank;
  VoiceRecord voice = Silence;
  voice.name = "Flute";  // five characters: padded with blanks
  for (int k = 1; k <= 13; ++k)
    voice.Reg(k) = static_cast<std::uint8_t>(0x10 + k);
  WriteBankRecord(voice, Record(bank, 7));
  const std::vector<std::uint8_t> record(bank.begin() + 120, bank.begin() + 140);
  const std::vector<std::uint8_t> expected = {'F',  'l',  'u',  't',  'e',  ' ',  ' ',
                                              ' ',  ' ',  ' ',  0x11, 0x12, 0x13, 0x14,
                                              0x15, 0x16, 0x17, 0x18, 0x1B, 0xE6};
  EXPECT_EQ(record, expected) << "registers 1..8, 11; the unused byte as it was";
  for (std::size_t i = 0; i < bank.size(); ++i) {
    if (i < 120 || i >= 140) {
      ASSERT_EQ(bank[i], before[i]) << i;
    }
  }
}

TEST(BankRecordWriter, GivesBackTheVoiceItWasGivenButForWhatABankCannotHold) {
  std::vector<std::uint8_t> bank = PatternedBank();
  VoiceRecord voice = ReadSbi(SbiFile("Reed", CountingBytes(0x30)));
  WriteBankRecord(voice, Record(bank, 200));
  pc::ByteCursor cursor(std::span<const std::uint8_t>(bank).subspan(199 * 20));
  const VoiceRecord back = ReadBankRecord(cursor);
  voice.Reg(12) = 0;
  voice.Reg(13) = 0;
  EXPECT_EQ(back, voice);
}

TEST(IbkToBankToSbi, GivesTheInstrumentsFileWithoutItsWaveSelects) {
  const IbkVoices voices = ReadIbk(IbkFile(IbkName));
  std::vector<std::uint8_t> bank = PatternedBank();
  WriteBankRecord(voices[41], Record(bank, 3));  // instrument 42
  pc::ByteCursor cursor(std::span<const std::uint8_t>(bank).subspan(2 * 20));
  const auto sbi = SerializeSbi(ReadBankRecord(cursor));
  qm_test::ElevenBytes regs = CountingBytes(42);
  regs[8] = regs[9] = 0;  // a bank holds no wave selects
  EXPECT_EQ(VoiceFileBytes(sbi.begin(), sbi.end()), SbiFile("Ibk 42", regs));
}

}  // namespace
