// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL audio output: a real device through SDL's disk driver, and every
// way of having none, through the editor's audio set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/audio_setup.h"
#include "engine/engine_init.h"
#include "engine/opl.h"
#include "engine/song.h"
#include "host/audio_device.h"
#include "platform/chip_ports.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/port_bus.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_.empty()) {
      unsetenv(name_);
    } else {
      setenv(name_, old_.c_str(), 1);
    }
  }

 private:
  const char* name_;
  std::string old_;
};

// Polls the condition; false when it still fails after 30 s (only a
// failing run waits that long).
bool WaitUntil(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f) != nullptr)
    text += buf;
  return text;
}

struct SilentCase {
  std::string name;
  bool no_audio;
  const char* driver;   // SDL_AUDIODRIVER, or nullptr for SDL's choice
  std::string because;  // in the one line the program says; empty: it says nothing
};

void PrintTo(const SilentCase& c, std::ostream* os) {
  *os << c.name;
}

class RunsSilently : public ::testing::TestWithParam<SilentCase> {};

TEST_P(RunsSilently, SaysSoOnceUnlessAskedAndLeavesTheMachineAlone) {
  const SilentCase& c = GetParam();
  ScopedEnv driver("SDL_AUDIODRIVER", c.driver != nullptr ? c.driver : "");
  pc::PowerOn();
  const pc::ChipSink* sink_before = pc::CurrentChipSink();
  app::EditorOptions options;
  options.no_audio = c.no_audio;
  std::FILE* messages = std::tmpfile();
  ASSERT_NE(messages, nullptr);
  const auto audio = app::OpenAudio(options, messages);
  const std::string said = ReadAll(messages);
  std::fclose(messages);

  EXPECT_EQ(audio, nullptr);
  EXPECT_EQ(pc::CurrentChipSink(), sink_before);
  if (c.because.empty()) {
    EXPECT_EQ(said, "") << "the user chose silence";
  } else {
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("running silently"), std::string::npos) << said;
    EXPECT_NE(said.find(c.because), std::string::npos) << said;
  }
  // The machine clock is the steady one again: it moves on its own.
  const double t0 = pc::MachineNow();
  EXPECT_TRUE(WaitUntil([&] { return pc::MachineNow() > t0; }));
}

INSTANTIATE_TEST_SUITE_P(Audio, RunsSilently,
                         ::testing::Values(SilentCase{"NoAudioOption", true, "disk", ""},
                                           SilentCase{"UnknownDriver", false, "nosuchdriver",
                                                      "nosuchdriver"},
                                           SilentCase{"DummyDriver", false, "dummy", "dummy"}),
                         [](const auto& test) { return test.param.name; });

// A sine voice on channel 1, keyed on at A-4.
void PlayA4() {
  VoiceRecord v = Silence;
  v.registers = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  pc::MachineLock machine;
  InitEngineState();
  InitOplChip();
  LoadChannelVoice(1, v);
  OplWrite(0xA0, NoteFrequencies[58].a0);
  OplWrite(0xB0, static_cast<std::uint8_t>(NoteFrequencies[58].b0 | 0x20));
}

TEST(AudioDevice, PlaysThroughARealSdlDeviceAtItsRate) {
  const qm_test::TempDir dir;
  const std::filesystem::path file = dir.path() / "device.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv disk_file("SDL_DISKAUDIOFILE", file.string());
  pc::PowerOn();
  std::string why_not;
  auto audio = host::AudioDevice::Open(host::AudioSettings{}, &why_not);
  ASSERT_NE(audio, nullptr) << why_not;
  EXPECT_EQ(audio->DriverName(), "disk");
  EXPECT_NE(pc::CurrentChipSink(), nullptr);
  PlayA4();
  // Until the device has written 600 ms of the note (its frames are mono
  // floats).
  const int rate = audio->DeviceRateHz();
  const auto note_bytes = static_cast<std::uintmax_t>(rate) * 6 / 10 * sizeof(float);
  std::uintmax_t before_the_note = 0;
  {
    std::error_code error;
    before_the_note = std::filesystem::file_size(file, error);
  }
  EXPECT_TRUE(WaitUntil([&] {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size >= before_the_note + note_bytes;
  }));
  const std::uint64_t late = audio->LateWrites();
  audio.reset();
  EXPECT_EQ(late, 0u);
  EXPECT_EQ(pc::CurrentChipSink(), nullptr);

  // The file holds the device's raw float frames.
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  ASSERT_GT(samples.size(), static_cast<std::size_t>(rate / 4));

  // The note's last 200 ms: loud, and A-4 at the device's rate.
  const std::size_t n = static_cast<std::size_t>(rate / 5);
  const std::vector<float> tail(samples.end() - static_cast<long>(n), samples.end());
  double sum = 0;
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < tail.size(); ++i) {
    sum += double(tail[i]) * tail[i];
    if (tail[i - 1] < 0 && tail[i] >= 0) {
      const double t = double(i - 1) + double(-tail[i - 1]) / double(tail[i] - tail[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  EXPECT_GT(std::sqrt(sum / double(n)), 0.05);
  ASSERT_GT(crossings, 2);
  EXPECT_NEAR((crossings - 1) * double(rate) / (last - first), 440.0, 0.5);
}

}  // namespace
