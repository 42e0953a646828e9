// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill render` end to end: the real binary on real files in a
// temporary directory.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/cell_names.h"
#include "engine/engine_init.h"
#include "engine/song.h"
#include "formats/mus_import.h"
#include "formats/qvm_writer.h"
#include "render/vgm_file.h"
#include "render/vgm_reader.h"
#include "render/vgm_renderer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>;

const fs::path kReference = fs::path(QM_SOURCE_ROOT) / "tests/chip/reference";

struct Audio {
  int rate = 0;
  int channels = 0;
  int format = 0;
  Samples samples;
};

Audio ReadAudio(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  Audio audio{info.samplerate, info.channels, info.format,
              Samples(static_cast<std::size_t>(info.frames))};
  sf_read_short(file, audio.samples.data(), info.frames);
  sf_close(file);
  return audio;
}

Samples NativeRender(const fs::path& vgm) {
  const render::VgmLog log = render::ReadVgm(render::ReadWholeFile(vgm));
  render::VgmRenderer renderer(log);
  Samples out(renderer.TotalSamples());
  renderer.Render(out);
  return out;
}

double Rms(const Samples& x, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i)
    sum += double(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Upward zero crossings per second over x[from, to) at `rate`.
double Hz(const Samples& x, std::size_t from, std::size_t to, double rate) {
  double first = -1, last = -1;
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (!(x[i - 1] < 0 && x[i] >= 0)) continue;
    const double t = static_cast<double>(i - 1) - x[i - 1] / double(x[i] - x[i - 1]);
    if (first < 0) first = t;
    last = t;
    ++n;
  }
  return (n - 1) * rate / (last - first);
}

class RenderCommand : public testing::Test {
 protected:
  // Runs `quavermill render ARGS`; returns its exit code, its stderr in `error`.
  int Run(const std::string& args, std::string* error = nullptr) {
    const fs::path err = dir_ / "stderr.txt";
    const std::string command = std::string(QM_QUAVERMILL) + " render " + args + " 2> " +
                                err.string() +
                                (args.find(" > ") == std::string::npos ? " > /dev/null" : "");
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (error != nullptr) *error = text;
    fs::remove(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Files in the directory other than `keep`.
  std::vector<std::string> Others(const std::string& keep = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  qm_test::TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(RenderCommand, NativeRateWritesTheChipsSamples) {
  const fs::path out = dir_ / "pitch.wav";
  ASSERT_EQ(Run((kReference / "pitch.vgm").string() + " -o " + out.string() + " --rate 49716"), 0);
  const Audio audio = ReadAudio(out);
  EXPECT_EQ(audio.rate, 49716);
  EXPECT_EQ(audio.channels, 1);
  EXPECT_EQ(audio.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(audio.samples, NativeRender(kReference / "pitch.vgm"));
  EXPECT_TRUE(Others("pitch.wav").empty());
}

TEST_F(RenderCommand, DefaultRateIsResampledTo44100) {
  const fs::path out = dir_ / "pitch.wav";
  ASSERT_EQ(Run((kReference / "pitch.vgm").string() + " -o " + out.string()), 0);
  const Audio audio = ReadAudio(out);
  const Samples native = NativeRender(kReference / "pitch.vgm");
  EXPECT_EQ(audio.rate, 44100);
  const double expected_length = static_cast<double>(native.size()) * 44100 / chip::kSampleRateHz;
  EXPECT_NEAR(static_cast<double>(audio.samples.size()), expected_length, 2);
  // The first rung, 177.1 Hz from 0.02 to 0.12 s: same pitch, same level.
  const auto at = [](double s, double rate) { return static_cast<std::size_t>(s * rate); };
  EXPECT_NEAR(
      Hz(audio.samples, at(0.03, 44100), at(0.11, 44100), 44100),
      Hz(native, at(0.03, chip::kSampleRateHz), at(0.11, chip::kSampleRateHz), chip::kSampleRateHz),
      0.05);
  EXPECT_NEAR(
      20 * std::log10(Rms(audio.samples, at(0.03, 44100), at(0.11, 44100)) /
                      Rms(native, at(0.03, chip::kSampleRateHz), at(0.11, chip::kSampleRateHz))),
      0, 0.05);
  // A rung at 6160 Hz (0.62 s): band-limited, not folded down.
  EXPECT_NEAR(Hz(audio.samples, at(0.63, 44100), at(0.71, 44100), 44100), 6159.9, 1);
}

TEST_F(RenderCommand, ABadFileFailsAndLeavesNoOutput) {
  const fs::path vgm = dir_ / "cut.vgm";
  {
    const std::vector<std::uint8_t> bytes = render::ReadWholeFile(kReference / "fm.vgm");
    std::ofstream(vgm, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 300);
  }
  const fs::path out = dir_ / "cut.wav";
  std::string error;
  EXPECT_EQ(Run(vgm.string() + " -o " + out.string(), &error), 1);
  EXPECT_NE(error.find(vgm.string()), std::string::npos) << error;
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << "one line: " << error;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(Others("cut.vgm"), std::vector<std::string>{}) << "no temporary left";
}

TEST_F(RenderCommand, AFailureKeepsAnExistingOutput) {
  const fs::path out = dir_ / "keep.wav";
  std::ofstream(out) << "previous";
  std::string error;
  EXPECT_EQ(Run((kReference / "README.md").string() + " -o " + out.string(), &error), 1);
  EXPECT_NE(error.find("not a VGM file"), std::string::npos) << error;
  std::ifstream in(out);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "previous");
  EXPECT_EQ(Others("keep.wav"), std::vector<std::string>{});
}

TEST_F(RenderCommand, SaysWhatItWroteInOneLine) {
  const fs::path out = dir_ / "pitch.wav";
  std::string error;
  const std::string summary = (dir_ / "summary.txt").string();
  ASSERT_EQ(
      Run((kReference / "pitch.vgm").string() + " -o " + out.string() + " > " + summary, &error),
      0);
  EXPECT_EQ(error, "") << "no progress bar when standard error is not a terminal";
  std::ifstream in(summary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::regex line(out.string() + R"(: 0:01\.\d, peak -\d+\.\d dBFS, \d+\.\d kB\n)");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(RenderCommand, CommandLineErrors) {
  const std::string vgm = (kReference / "pitch.vgm").string();
  const struct {
    std::string args;
    int code;
    const char* message;
  } cases[] = {
      {"", 2, "no input file"},
      {vgm, 2, "no output file"},
      {vgm + " -o", 2, "-o needs a value"},
      {vgm + " -o x.wav --rate 12ab", 2, "--rate needs a whole number"},
      {vgm + " -o x.wav --rate 100", 2, "--rate needs a whole number"},
      {vgm + " -o x.wav --loud", 2, "unknown option"},
      {vgm + " " + vgm + " -o x.wav", 2, "one input file only"},
      {(dir_ / "missing.vgm").string() + " -o x.wav", 1, "cannot open"},
      {vgm + " -o " + (dir_ / "x.mp4").string(), 1, "unknown audio file type"},
      {vgm + " -o " + (dir_ / "no/such/dir/x.wav").string(), 1, "cannot create"},
      {vgm + " -o x.wav --passes 2 --seconds 3", 2, "--passes and --seconds do not go together"},
      {vgm + " -o x.wav --passes 0", 2, "--passes needs a whole number from 1 to 1000, not '0'"},
      {vgm + " -o x.wav --seconds 0", 2, "--seconds needs a number of seconds above 0"},
      {vgm + " -o x.wav --tail 61", 2, "--tail needs a number of seconds from 0 to 60, not '61'"},
      {vgm + " -o x.wav --fade -1", 2, "--fade needs a number of seconds from 0"},
      {vgm + " -o x.wav --format pcm8", 2, "--format takes pcm16, pcm24 or float, not 'pcm8'"},
      {vgm + " -o " + (dir_ / "x.ogg").string() + " --format float", 1,
       "--format does not apply to .ogg"},
      {vgm + " -o " + (dir_ / "x.flac").string() + " --format float", 1,
       ".flac cannot hold float samples"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Run(c.args, &error), c.code) << c.args;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.args << ": " << error;
  }
  EXPECT_EQ(Others(), std::vector<std::string>{}) << "nothing written";
}

TEST_F(RenderCommand, SongsAreToldApartByTheirFirstBytesAndName) {
  const struct {
    std::string name;
    std::string bytes;
    std::string message;
  } cases[] = {
      // Songs by their magic, whatever the name; read by the song reader.
      {"a.qvm", "QVM1.1Song", ": truncated: song name from offset 0x6 has no byte 0 at its end"},
      {"a.bin", "QVM1.0Song", ": truncated: song name at offset 0xA needs 1 bytes, 0 left"},
      // A .MUS song by its name, in any case; this one ends before its length
      // byte. (Every whole .MUS file has a pattern at least.)
      {"a.Mus", std::string(16000, '\0'),
       ": truncated: the file ends at offset 0x3E80, before its length byte at offset 0x3FF8"},
      {"a.qvm", "QVM2.0Song",
       ": not a VGM file (\"Vgm \"), a QVM song (\"QVM1.0\", \"QVM1.1\") or a .MUS song (by its "
       "extension)"},
      {"empty.vgm", "", ": empty file"},
  };
  for (const auto& c : cases) {
    const fs::path in = dir_ / c.name;
    std::ofstream(in, std::ios::binary) << c.bytes;
    std::string error;
    EXPECT_EQ(Run(in.string() + " -o " + (dir_ / "x.wav").string(), &error), 1) << c.name;
    EXPECT_EQ(error, "quavermill render: " + in.string() + c.message + "\n");
    fs::remove(in);
  }
  EXPECT_EQ(Others(), std::vector<std::string>{});
}

TEST_F(RenderCommand, VgmCommandLineErrors) {
  const std::string vgm = (kReference / "pitch.vgm").string();
  const fs::path song = dir_ / "song.qvm";
  std::ofstream(song) << "QVM1.1";
  const struct {
    std::string args;
    int code;
    std::string message;
  } cases[] = {
      {"", 2, "no input file"},
      {song.string(), 2, "no output file"},
      {song.string() + " -o x.vgm --tail 1", 2, "--tail goes with --no-loop"},
      {song.string() + " -o x.vgm --loop", 2, "unknown option '--loop'"},
      {song.string() + " -o x.wav", 1, "x.wav: the output must be a .vgm file"},
      {vgm + " -o x.vgm", 1, vgm + ": already a VGM log; give a song"},
      {song.string() + " -o x.vgm", 1, song.string() + ": truncated: song name"},
  };
  for (const auto& c : cases) {
    const std::string command =
        std::string(QM_QUAVERMILL) + " vgm " + c.args + " 2> " + (dir_ / "err.txt").string();
    const int status = std::system(command.c_str());
    std::ifstream in(dir_ / "err.txt");
    const std::string error((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << c.args;
    EXPECT_EQ(error.rfind("quavermill vgm: " + c.message, 0), 0u) << c.args << ": " << error;
  }
  fs::remove(dir_ / "err.txt");
  EXPECT_EQ(Others("song.qvm"), std::vector<std::string>{});
}

}  // namespace

namespace {

// Upward zero crossings per second over x[from, to).
double CrossingHz(const Samples& x, std::size_t from, std::size_t to, double rate) {
  double first = -1, last = -1;
  int n = 0;
  bool armed = false;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (x[i] < -64) armed = true;
    if (!(armed && x[i - 1] < 0 && x[i] >= 0)) continue;
    armed = false;
    const double t = static_cast<double>(i - 1) - x[i - 1] / double(x[i] - x[i - 1]);
    if (first < 0) first = t;
    last = t;
    ++n;
  }
  return n < 2 ? 0 : (n - 1) * rate / (last - first);
}

// One pattern at speed 8: A-4 from line 0, OFF at line 32, a sine voice.
void HalfPatternOfA4() {
  InitEngineState();
  NewSong();
  VoiceRecord sine = Silence;
  sine.name = "Sine      ";  // a voice named Silence is not saved
  sine.registers = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00};
  SongVoices[0] = sine;
  CommandAt(0, 0, 1) = kFirstVoiceCommand;
  NoteAt(0, 0, 1) = 58;
  NoteAt(0, 32, 1) = kNoteOff;
  SongLength = 1;
}

// The same song as a .MUS file: one pattern (length byte 3), speed byte 7
// (7 x 12 / 10 = 8), voice 0 the sine, row bytes of note - 24.
std::string MusOfA4() {
  std::string b(kMusLengthOffset + 1, '\0');
  b[0] = 58 - 24;
  b[32 * kMusRowBytes] = 64;  // note off
  const std::uint8_t sine[11] = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x00, 0x0F, 0x00, 0x00, 0x00};
  for (std::size_t k = 0; k < 11; ++k)
    b[kMusVoicesOffset + k] = static_cast<char>(sine[k]);
  b[kMusSpeedOffset] = 7;
  b[kMusLengthOffset] = 3;
  return b;
}

// A song saved by the program and the same song as a .MUS file both render:
// the note at its pitch for half the pattern, then silence, one pass long.
TEST_F(RenderCommand, RendersTheProgramsSongFilesAndMusFiles) {
  HalfPatternOfA4();
  const std::vector<std::uint8_t> qvm = SerializeSong();
  qm_test::WriteFile(dir_ / "a4.qvm", qvm);
  std::ofstream(dir_ / "a4.MUS", std::ios::binary) << MusOfA4();
  for (const char* name : {"a4.qvm", "a4.MUS"}) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_EQ(
        Run((dir_ / name).string() + " -o " + (dir_ / "a4.wav").string() + " --tail 0", &error), 0)
        << error;
    const Audio audio = ReadAudio(dir_ / "a4.wav");
    const double pass_seconds = 64 * 8 / (1'193'182.0 / 17'408);  // 7.47 s
    EXPECT_NEAR(double(audio.samples.size()) / audio.rate, pass_seconds, 0.001);
    const auto at = [&](double s) { return static_cast<std::size_t>(s * audio.rate); };
    EXPECT_NEAR(CrossingHz(audio.samples, at(0.5), at(3.5), audio.rate), 440.0, 0.1);
    EXPECT_LT(Rms(audio.samples, at(4.5), audio.samples.size()), 2.0) << "silent after OFF";
  }
}

}  // namespace
