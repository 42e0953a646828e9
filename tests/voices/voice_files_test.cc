// SPDX-License-Identifier: GPL-2.0-or-later
// SBI and IBK files in and out of song voices from the instrument selector
// on the running program: Alt-I through the file selector (and the list of
// an IBK file's instruments), Alt-S through the save dialog's name box; the
// selector shows what came in, the file holds what went out, a bad file or
// a failed write shows the error box and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/song.h"
#include "engine/song_history.h"
#include "formats/sbi_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/voice_file_bytes.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

using qm_test::CountingBytes;
using qm_test::Peek;
using qm_test::SbiFile;
using Bytes = std::vector<std::uint8_t>;

// The selector's text of a voice: its 13 bytes in hex, each with a blank.
std::string HexBytes(const std::array<std::uint8_t, 13>& regs) {
  std::string s;
  char hex[4];
  for (const std::uint8_t b : regs) {
    std::snprintf(hex, sizeof hex, "%02X ", b);
    s += hex;
  }
  return s;
}

// Registers 1..13 of a voice read from a file of CountingBytes(base).
std::array<std::uint8_t, 13> FileRegisters(std::uint8_t base) {
  const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 11};
  std::array<std::uint8_t, 13> regs{};
  for (int i = 0; i < 11; ++i)
    regs[static_cast<std::size_t>(order[i] - 1)] = static_cast<std::uint8_t>(base + i);
  return regs;
}

class VoiceFiles : public voices_test::VoiceScreenTest {
 protected:
  void SetUp() override {
    VoiceScreenTest::SetUp();
    qm_test::WriteFile(dir_.path() / "piano.sbi", SbiFile("Piano", CountingBytes(0x20)));
    qm_test::WriteFile(dir_.path() / "kit.ibk", qm_test::IbkFile(qm_test::IbkName));
  }

  // The selector opened with song voice `slot` highlighted.
  void OpenOn(int slot) {
    StartProgram();
    Press({"F3"});
    ASSERT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
    for (int i = 0; i < slot; ++i)
      Press({"Down"});
  }
  // The file selector's list row (1..14) that shows `shown`, 0 when none.
  int FileRow(const std::string& shown) {
    for (int r = 1; r <= 14; ++r)
      if (host_.Text(20, r + 4, 12) == shown) return r;
    return 0;
  }
  // In the open file selector: the entry shown as `shown` picked.
  void Pick(const std::string& shown) {
    const int row = FileRow(shown);
    ASSERT_GT(row, 0) << shown;
    for (int i = 1; i < row; ++i)
      host_.Key("Down");
    Press({"Enter"});
  }
  // Alt-I on the highlighted slot, the file picked.
  void Import(const std::string& shown) {
    Press({"Alt-I"});
    ASSERT_NE(host_.Row(3).find("*.SBI;*.IBK"), std::string::npos) << host_.Row(3);
    Pick(shown);
  }
  // The slot's row in the selector: number, name and the 13 bytes, for a
  // slot on the first page.
  std::string SlotShown(int slot) { return host_.Text(13, 6 + slot, 58); }
  std::string Slot(const std::string& number, const std::string& name,
                   const std::array<std::uint8_t, 13>& regs) {
    return number + voices_test::kBar + name + voices_test::kBar + "  " + voices_test::kBar + " " +
           HexBytes(regs) + voices_test::kBar;
  }
  VoiceRecord SongVoice(int slot) {
    return Peek([slot] { return SongVoices[static_cast<std::size_t>(slot)]; });
  }
  std::size_t Undos() {
    return Peek([] { return SongUndoCount(); });
  }
  bool ErrorBoxShown() { return host_.Row(11).find("[Error:]") != std::string::npos; }
  std::set<std::string> Files() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.insert(e.path().filename().string());
    return names;
  }

  qm_test::ScopedCwd cwd_{dir_.path()};
};

TEST_F(VoiceFiles, AnSbiGoesIntoTheHighlightedSongVoiceWithAllThirteenBytes) {
  OpenOn(7);
  Import("piano    sbi");
  EXPECT_EQ(SlotShown(7), Slot(" 7", "Piano     ", FileRegisters(0x20)))
      << "the wave selects kept, A0h and B0h 0";
  EXPECT_EQ(host_.Attr(16, 13), 0x30) << "slot 7 still highlighted";
  EXPECT_EQ(Undos(), 1u);
  Press({"Ctrl-Z"});
  EXPECT_EQ(SongVoice(7), Silence);
  EXPECT_EQ(SlotShown(7), Slot(" 7", "Silence   ", Silence.registers));
}

TEST_F(VoiceFiles, AnIbkInstrumentIsPickedFromTheListOfItsNames) {
  OpenOn(3);
  Import("kit      ibk");
  // The list: the number and the name of each instrument, the first lit.
  EXPECT_EQ(host_.Text(31, 7, 18), "\xDA\xC4[Instrument:]\xC4\xC4\xBF");
  EXPECT_EQ(host_.Text(32, 8, 16), "   1 Ibk 1      ");
  EXPECT_EQ(host_.Text(32, 17, 16), "  10 Ibk 10     ");
  EXPECT_EQ(host_.Attr(32, 8), 0x1F);
  EXPECT_EQ(host_.Attr(32, 9), 0x2F);
  Press({"End"});
  EXPECT_EQ(host_.Text(32, 17, 16), " 128 Ibk 128    ");
  Press({"Home", "PgDn", "PgDn", "Down", "Down", "Down", "Enter"});  // 10, 19, 22: instrument 22
  EXPECT_EQ(SlotShown(3), Slot(" 3", "Ibk 22    ", FileRegisters(22)));
  EXPECT_EQ(Undos(), 1u);
}

TEST_F(VoiceFiles, EscInTheFileSelectorOrTheInstrumentListChangesNothing) {
  OpenOn(2);
  Press({"Alt-I", "Esc"});
  EXPECT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
  Import("kit      ibk");
  Press({"Down", "Esc"});
  EXPECT_EQ(SongVoice(2), Silence);
  EXPECT_EQ(Undos(), 0u);
  // The list starts at its top again.
  Import("kit      ibk");
  EXPECT_EQ(host_.Attr(32, 8), 0x1F);
}

struct BadImport {
  const char* name;
  Bytes file;
  std::string reason;  // the error box's line after the file's name
};

void PrintTo(const BadImport& c, std::ostream* os) {
  *os << c.name;
}

class BadVoiceFiles : public VoiceFiles, public testing::WithParamInterface<BadImport> {
 protected:
  // The error box's line `row` (12..), its text without the borders.
  std::string BoxLine(int row) {
    std::string line;
    for (int x = 1; x <= 80; ++x)
      if (host_.Attr(x, row) == 0x4E) line += static_cast<char>(host_.Char(x, row));
    line = line.size() >= 2 ? line.substr(1, line.size() - 2) : line;
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
};

TEST_P(BadVoiceFiles, ShowTheErrorBoxAndChangeNothing) {
  qm_test::WriteFile(dir_.path() / "bad.sbi", GetParam().file);
  OpenOn(5);
  Peek([] { SongVoices[5] = BankVoices[9]; });
  const VoiceRecord before = SongVoice(5);
  Import("bad      sbi");
  ASSERT_TRUE(ErrorBoxShown());
  EXPECT_EQ(BoxLine(12), " Could not import <bad.sbi>:");
  EXPECT_EQ(BoxLine(13), " " + GetParam().reason);
  Press({"Enter"});  // any key
  EXPECT_FALSE(ErrorBoxShown());
  EXPECT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
  EXPECT_EQ(SongVoice(5), before);
  EXPECT_EQ(Undos(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadVoiceFiles,
    testing::Values(
        BadImport{"NoVoiceFile",
                  {'Q', 'V', 'M', '1', '.', '1', 0, 0},
                  "not a voice file: it starts with neither SBI 1Ah nor IBK 1Ah"},
        BadImport{"Empty", {}, "not a voice file: it starts with neither SBI 1Ah nor IBK 1Ah"},
        BadImport{"ShortSbi", SbiFile("x", {}, 0, 40),
                  "truncated: voice register byte at offset 0x28 needs 1 bytes, 0 left"},
        BadImport{"ShortIbk", qm_test::IbkFile(qm_test::IbkName, 3000),
                  "truncated: voice name at offset 0xBB5 needs 9 bytes, 3 left"}),
    [](const testing::TestParamInfo<BadImport>& c) { return std::string(c.param.name); });

TEST_F(VoiceFiles, AltSWritesTheHighlightedSongVoiceAsAnSbiFile) {
  OpenOn(4);
  VoiceRecord voice = Silence;
  voice.name = "Lead      ";
  for (int k = 1; k <= 13; ++k)
    voice.Reg(k) = static_cast<std::uint8_t>(0x30 + k);
  Peek([&voice] { SongVoices[4] = voice; });
  qm_test::WriteFile(dir_.path() / "LEAD.SBI", Bytes{9, 9, 9});
  Press({"Alt-S"});
  EXPECT_EQ(host_.Text(20, 11, 41).find("[Save .SBI file:]") != std::string::npos, true)
      << host_.Text(20, 11, 41);
  EXPECT_EQ(host_.Text(22, 12, 16), "Enter file name:");
  host_.Text("lead");
  Press({"Enter"});
  EXPECT_FALSE(ErrorBoxShown());
  EXPECT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
  // 20h..80h, then E0h, then C0h; A0h and B0h have no place.
  qm_test::ElevenBytes regs = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x3C, 0x3D, 0x3B};
  EXPECT_EQ(qm_test::ReadFile(dir_.path() / "LEAD.SBI"), SbiFile("Lead", regs))
      << "the file of that name replaced, whatever its case";
  EXPECT_EQ(Files(), (std::set<std::string>{"LEAD.SBI", "ST.BNK", "kit.ibk", "piano.sbi"}));
  EXPECT_EQ(Undos(), 0u) << "an export changes no song";
}

TEST_F(VoiceFiles, AnSbiThroughASongVoiceIsWrittenBackByteForByte) {
  qm_test::WriteFile(dir_.path() / "organ.sbi", SbiFile("Organ", CountingBytes(0x61)));
  OpenOn(9);
  Import("organ    sbi");
  Press({"Alt-S"});
  host_.Text("again.sbi");
  Press({"Enter"});
  EXPECT_EQ(qm_test::ReadFile(dir_.path() / "again.sbi"),
            qm_test::ReadFile(dir_.path() / "organ.sbi"));
}

TEST_F(VoiceFiles, AFailedExportShowsTheErrorBoxAndLeavesNoFile) {
  OpenOn(1);
  const std::set<std::string> before = Files();
  Press({"Alt-S"});
  host_.Text("nodir/x");
  Press({"Enter"});
  ASSERT_TRUE(ErrorBoxShown());
  EXPECT_NE(host_.Row(12).find("Could not export <nodir/x.SBI>:"), std::string::npos)
      << host_.Row(12);
  Press({"Esc"});  // the box closes, and the name box with it, as a failed save's
  EXPECT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
  EXPECT_EQ(Files(), before);
}

TEST_F(VoiceFiles, EscInTheNameBoxWritesNothing) {
  OpenOn(1);
  const std::set<std::string> before = Files();
  Press({"Alt-S"});
  host_.Text("never");
  Press({"Esc"});
  EXPECT_EQ(host_.Text(31, 4, 22), "[Instrument selector:]");
  EXPECT_EQ(Files(), before);
}

}  // namespace
