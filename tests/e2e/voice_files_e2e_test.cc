// SPDX-License-Identifier: GPL-2.0-or-later
// Voices in and out of the song as a person meets them in a terminal: an SBI
// file and an IBK instrument imported into song voices (Alt-I), one
// exported (Alt-S) and compared with its file, song voice 7 edited (Alt-E)
// with its Attack Rate stepped and stored by Esc, seen in the selector and
// in the song file that F10 writes; and the audition (Space) heard through
// the audio output: the note sounds, stops when the key comes again, and
// stops when the editor closes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "formats/qvm_reader.h"
#include "formats/song_image.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/voice_file_bytes.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;
using qm_test::CountingBytes;
using qm_test::SbiFile;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kSelector = "[Instrument selector:]";
const std::string kMenu = "Load .QVM song    F9";

// Polls until the condition holds; false after `limit`.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A sustained sine on the carrier, released fast (RR 15): heard while keyed.
const qm_test::ElevenBytes kSine = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0,
                                    0x00, 0x0F, 0x00, 0x00, 0x00};

void StartIn(TmuxSession& tmux, const std::vector<std::string>& args,
             const e2e::SessionOptions& base = {}) {
  const fs::path& dir = tmux.Directory();
  qm_test::WriteFile(dir / "ST.BNK", qm_test::NumberedBank(200));
  qm_test::WriteFile(dir / "piano.sbi", SbiFile("Piano", CountingBytes(0x20)));
  qm_test::WriteFile(dir / "sine.sbi", SbiFile("Sine", kSine));
  qm_test::WriteFile(dir / "kit.ibk", qm_test::IbkFile(qm_test::IbkName));
  e2e::SessionOptions options = base;
  options.cwd = dir;
  std::vector<std::string> command = {QM_EDITOR_PATH};
  command.insert(command.end(), args.begin(), args.end());
  tmux.Start(command, options);
  ASSERT_TRUE(tmux.WaitForText("(F1=Help)"));
}

// In the selector: Alt-I, then Down to the file listed as `shown` (".." and
// the files in name order: kit.ibk, piano.sbi, sine.sbi), Enter.
void Import(TmuxSession& tmux, int downs, const std::string& shown) {
  tmux.SendKeys({"M-i"});
  ASSERT_TRUE(tmux.WaitForText("*.SBI;*.IBK"));
  ASSERT_TRUE(tmux.WaitForText(shown));
  for (int i = 0; i < downs; ++i)
    tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
}

TEST(VoiceFilesInATerminal, ImportSeeExportAndCompare) {
  TmuxSession tmux;
  StartIn(tmux, {"--no-audio"});
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText(kSelector));
  tmux.SendKeys({"Down", "Down"});
  Import(tmux, 2, "piano    sbi");
  ASSERT_TRUE(tmux.WaitForText("│ 2│Piano     │  │ 20 21 22 23 24 25 26 27 00 00 2A 28 29 │"))
      << "its name and all 13 bytes, the wave selects kept";

  tmux.SendKeys({"Down"});
  Import(tmux, 1, "kit      ibk");
  ASSERT_TRUE(tmux.WaitForText("[Instrument:]"));
  ASSERT_TRUE(tmux.WaitForText("│   1 Ibk 1      │"));
  tmux.SendKeys({"PgDn", "Down", "Enter"});  // row 10, then 11
  ASSERT_TRUE(tmux.WaitForText("│ 3│Ibk 11    │  │ 0B 0C 0D 0E 0F 10 11 12 00 00 15 13 14 │"));

  tmux.SendKeys({"M-s"});
  ASSERT_TRUE(tmux.WaitForText("[Save .SBI file:]"));
  tmux.SendText("drum");
  tmux.SendKeys({"Enter"});
  const fs::path file = tmux.Directory() / "drum.SBI";
  ASSERT_TRUE(Eventually([&] { return fs::exists(file); }));
  qm_test::ElevenBytes regs = CountingBytes(11);
  EXPECT_EQ(qm_test::ReadFile(file), SbiFile("Ibk 11", regs));

  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

TEST(VoiceFilesInATerminal, EditSongVoice7AndSeeItInTheSelectorAndTheSongFile) {
  TmuxSession tmux;
  StartIn(tmux, {"--no-audio"});
  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText(kSelector));
  for (int i = 0; i < 7; ++i)
    tmux.SendKeys({"Down"});
  Import(tmux, 2, "piano    sbi");
  ASSERT_TRUE(tmux.WaitForText("│ 7│Piano     │"));
  tmux.SendKeys({"M-e"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument number: 007]"));
  ASSERT_TRUE(tmux.WaitForText("Piano     "));
  for (int i = 0; i < 10; ++i)
    tmux.SendKeys({"Down"});                               // to Attack Rate
  ASSERT_TRUE(tmux.WaitForText("Attack Rate       : 2"));  // 24h: AR 2
  tmux.SendKeys({"PPage"});
  ASSERT_TRUE(tmux.WaitForText("Attack Rate       : 3"));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("│ 7│Piano     │  │ 20 21 22 23 34 25 26 27 00 00 2A 28 29 │"))
      << "the modulator's 60h byte 24h became 34h";
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kMenu));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForText("[Save .QVM file:]"));
  tmux.SendText("voiced");
  tmux.SendKeys({"Enter"});
  const fs::path file = tmux.Directory() / "voiced.QVM";
  ASSERT_TRUE(Eventually([&] { return fs::exists(file); }));
  const auto song = ReadQvm(qm_test::ReadFile(file));
  EXPECT_EQ(song->voices[7].Reg(5), 0x34);
  EXPECT_EQ(song->voices[7].name.str(), "Piano     ");
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

// The audio device's output as SDL's disk driver writes it: raw float
// frames, at the device's pace.
class DeviceOutput {
 public:
  explicit DeviceOutput(fs::path file) : file_(std::move(file)) {}
  // The RMS of the last 100 ms written (at 48 kHz stereo at most); -1 before
  // there is that much.
  double RecentLevel() const {
    const Bytes bytes = qm_test::ReadFile(file_);
    constexpr std::size_t kFloats = 9600;
    if (bytes.size() < kFloats * sizeof(float)) return -1;
    std::vector<float> tail(kFloats);
    std::memcpy(tail.data(), bytes.data() + bytes.size() - kFloats * sizeof(float),
                kFloats * sizeof(float));
    double sum = 0;
    for (const float s : tail)
      sum += double(s) * s;
    return std::sqrt(sum / kFloats);
  }
  bool Sounds() const {
    return Eventually([this] { return RecentLevel() > 0.02; });
  }
  bool Silent() const {
    return Eventually([this] {
      const double level = RecentLevel();
      return level >= 0 && level < 0.0005;
    });
  }

 private:
  fs::path file_;
};

TEST(VoiceFilesInATerminal, TheAuditionIsHeardUntilSpaceAgainOrTheEditorCloses) {
  TmuxSession tmux;
  e2e::SessionOptions options;
  const fs::path raw = tmux.Directory() / "device.raw";
  options.env["SDL_AUDIODRIVER"] = "disk";
  options.env["SDL_DISKAUDIOFILE"] = raw.string();
  StartIn(tmux, {}, options);
  const DeviceOutput out(raw);
  ASSERT_TRUE(out.Silent()) << "the program starts silent";

  tmux.SendKeys({"F3"});
  ASSERT_TRUE(tmux.WaitForText(kSelector));
  Import(tmux, 3, "sine     sbi");
  ASSERT_TRUE(tmux.WaitForText("│ 0│Sine      │"));
  tmux.SendKeys({"M-e"});
  ASSERT_TRUE(tmux.WaitForText("[Instrument number: 000]"));
  tmux.SendKeys({"Down"});  // a value field
  ASSERT_TRUE(tmux.WaitForText("Frequency modulation synthesis"));
  tmux.SendKeys({"Space"});
  EXPECT_TRUE(out.Sounds()) << out.RecentLevel();
  tmux.SendKeys({"Space"});
  EXPECT_TRUE(out.Silent()) << out.RecentLevel();
  tmux.SendKeys({"Space"});
  EXPECT_TRUE(out.Sounds()) << out.RecentLevel();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kSelector));
  EXPECT_TRUE(out.Silent()) << "leaving releases it: " << out.RecentLevel();
  tmux.SendKeys({"M-x"});
  EXPECT_EQ(tmux.WaitForExit(), (e2e::ExitStatus{0, 0}));
}

}  // namespace
