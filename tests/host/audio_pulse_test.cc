// SPDX-License-Identifier: GPL-2.0-or-later
// The whole sound path on a real audio server: a private PulseAudio daemon
// with a null sink, SDL playing into it, parec recording its monitor. Skips
// when PulseAudio cannot start. Measures what a person would hear: tick
// timing against the device (clock agreement) and write-to-sound latency.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/cell_names.h"
#include "engine/engine_init.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/timer_tick.h"
#include "host/audio_device.h"
#include "platform/chip_timeline.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "render/program_machine.h"
#include "tests/support/busy_song.h"
#include "tests/support/temp_dir.h"

// PulseAudio's client library, built without ThreadSanitizer, hands packets
// between its threads through memory shared with the server, which the
// sanitizer cannot follow; its reports there say nothing about this program.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libpulsecommon-16.1.so\n";
}

// The same library keeps a few allocations of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpulse.so\nleak:libpulsecommon-16.1.so\n";
}

namespace {

namespace fs = std::filesystem;
constexpr int kRecordRate = 48000;

void SetEnv(const char* name, const std::string& value) {
  setenv(name, value.c_str(), 1);
}

// A PulseAudio daemon of its own, in a temporary runtime directory; killed
// and removed at the end of the test.
class PulseServer {
 public:
  bool Start(std::string* why) {
    for (const char* name : {"XDG_RUNTIME_DIR", "HOME", "PULSE_SERVER", "SDL_AUDIODRIVER"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v != nullptr ? std::optional<std::string>(v) : std::nullopt});
    }
    SetEnv("XDG_RUNTIME_DIR", dir_.string());
    SetEnv("HOME", dir_.string());  // its cookie and state stay in the temporary directory
    const std::string cmd =
        "pulseaudio -n --daemonize=yes --exit-idle-time=-1 "
        "-L 'module-null-sink sink_name=test' -L module-native-protocol-unix "
        ">" +
        (dir_ / "pulse.log").string() + " 2>&1";
    started_ = std::system(cmd.c_str()) == 0;
    if (!started_) {
      *why = "pulseaudio did not start (see " + (dir_ / "pulse.log").string() + ")";
      return false;
    }
    SetEnv("PULSE_SERVER", "unix:" + (dir_ / "pulse" / "native").string());
    SetEnv("SDL_AUDIODRIVER", "pulseaudio");
    return true;
  }
  ~PulseServer() {
    if (started_) {
      [[maybe_unused]] const int rc = std::system("pulseaudio --kill >/dev/null 2>&1");
      for (int i = 0; i < 100 && fs::exists(dir_ / "pulse" / "pid"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const auto& [name, value] : saved_) {
      if (value) {
        SetEnv(name, *value);
      } else {
        unsetenv(name);
      }
    }
  }

 private:
  qm_test::TempDir temp_;
  fs::path dir_ = temp_.path();
  bool started_ = false;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// parec on the null sink's monitor; each block read is stamped with the
// steady time it arrived.
class Recorder {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execlp("parec", "parec", "-d", "test.monitor", "--raw", "--format=float32le", "--channels=1",
             ("--rate=" + std::to_string(kRecordRate)).c_str(), "--latency-msec=5",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    fd_ = fds[0];
    reader_ = std::thread([this] { Read(); });
    return pid_ > 0;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  ~Recorder() { Stop(); }

  struct Block {
    std::int64_t arrived_ns;
    std::size_t end;  // samples recorded up to the end of this block
  };
  std::vector<float> samples;
  std::vector<Block> blocks;

 private:
  void Read() {
    std::vector<char> buf(1024);
    std::size_t pending = 0;
    for (;;) {
      const ssize_t n = read(fd_, buf.data() + pending, buf.size() - pending);
      if (n <= 0) return;
      const std::int64_t now = host::SteadyNanos();
      pending += static_cast<std::size_t>(n);
      const std::size_t whole = pending / sizeof(float);
      std::lock_guard lock(mutex);
      const std::size_t first = samples.size();
      samples.resize(first + whole);
      std::memcpy(samples.data() + first, buf.data(), whole * sizeof(float));
      blocks.push_back({now, samples.size()});
      pending -= whole * sizeof(float);
      std::memmove(buf.data(), buf.data() + whole * sizeof(float), pending);
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;

 public:
  std::mutex mutex;
};

// Where the sound starts after at least 20 ms of silence: the first sample
// above 3 % of the loudest. The attack is instant, so that is within a tiny
// part of a period of the key-on, whatever the phase of the sine.
std::vector<std::size_t> Onsets(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float peak = 0;
  for (std::size_t i = from; i < to; ++i)
    peak = std::max(peak, std::abs(s[i]));
  std::vector<std::size_t> onsets;
  std::size_t quiet = 0;
  for (std::size_t i = from; i < to; ++i) {
    const float a = std::abs(s[i]);
    if (a < 0.003f * peak) {
      ++quiet;
      continue;
    }
    if (a > 0.03f * peak) {
      if (quiet >= kRecordRate / 50) onsets.push_back(i);
      quiet = 0;
    }
  }
  return onsets;
}

// Struck at C-7 (2.1 kHz, so an onset shows within a few samples whatever
// the phase), released fast.
VoiceRecord PingVoice() {
  VoiceRecord v = Silence;
  v.registers = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00};
  return v;
}
constexpr NoteByte kC7 = 85;

// When the callback computed each chunk of chip samples: room taken before
// playing, so the callback only stores two numbers.
class ChunkTimes : public host::ChipSampleTap {
 public:
  ChunkTimes() : ends_(1 << 17), times_(1 << 17) {}
  void ChipSamples(const std::int16_t*, std::size_t count) override {
    position_ += static_cast<std::int64_t>(count);
    const std::size_t i = count_.load(std::memory_order_relaxed);
    if (i == ends_.size()) return;
    ends_[i] = position_;
    times_[i] = host::SteadyNanos();
    count_.store(i + 1, std::memory_order_release);
  }
  // When the chunk that holds chip sample s was computed (0 if never).
  std::int64_t TimeOfSample(std::int64_t s) const {
    const std::size_t n = count_.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i)
      if (ends_[i] > s) return times_[i];
    return 0;
  }

 private:
  std::int64_t position_ = 0;
  std::vector<std::int64_t> ends_;
  std::vector<std::int64_t> times_;
  std::atomic<std::size_t> count_{0};
};

class PulsePath : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server_.Start(&why)) GTEST_SKIP() << "PulseAudio cannot start here: " << why;
    if (!recorder_.Start()) GTEST_SKIP() << "parec cannot start";
    pc::PowerOn();
    audio_ = host::AudioDevice::Open(host::AudioSettings{}, &why);
    if (!audio_) GTEST_SKIP() << "SDL cannot play into PulseAudio: " << why;
    audio_->SetTap(&chunk_times_);
  }
  void TearDown() override {
    pc::StopTimerThread();
    audio_.reset();
    recorder_.Stop();
  }

  PulseServer server_;
  Recorder recorder_;
  ChunkTimes chunk_times_;
  std::unique_ptr<host::AudioDevice> audio_;
};

TEST_F(PulsePath, TicksKeepTheDevicesTimeAndWritesSoundWithinTheLatency) {
  EXPECT_EQ(audio_->DriverName(), "pulseaudio");
  // The song: a ping every other line at speed 4, i.e. every 8 ticks.
  {
    pc::MachineLock machine;
    render::PrepareProgramMachine();
    SongLength = 1;
    SongSpeed = 4;
    SongVoices[0] = PingVoice();
    // The voice is selected on a line without a note: the notes' key-ons all
    // come at the start of their ticks.
    CommandAt(0, 1, 1) = kFirstVoiceCommand;
    for (int l = 0; l < 64; l += 2) {
      NoteAt(0, l, 1) = kC7;
      NoteAt(0, l + 1, 1) = kNoteOff;
    }
    StartPlayback(1, 0);
  }
  pc::StartTimerThread();
  std::this_thread::sleep_for(std::chrono::seconds(8));
  {
    pc::MachineLock machine;
    StopPlayback();
    LoadChannelVoice(2, PingVoice());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::size_t song_end;
  {
    std::lock_guard lock(recorder_.mutex);
    song_end = recorder_.samples.size();
  }

  // Five pings from the foreground, each at a known steady time.
  std::vector<std::int64_t> written_ns;
  std::vector<double> stamps;
  for (int i = 0; i < 5; ++i) {
    {
      pc::MachineLock machine;
      written_ns.push_back(host::SteadyNanos());
      stamps.push_back(pc::MachineNow());
      OplWrite(0xA1, NoteFrequencies[kC7].a0);
      OplWrite(0xB1, static_cast<std::uint8_t>(NoteFrequencies[kC7].b0 | 0x20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    {
      pc::MachineLock machine;
      OplWrite(0xB1, NoteFrequencies[kC7].b0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(240));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::uint64_t late = audio_->LateWrites();
  const double latency_ms = audio_->LatencySamples() / pc::kChipSampleRateHz * 1000;
  const double lead_ms = audio_->MaxLeadSamples() / pc::kChipSampleRateHz * 1000;
  // In the program: from the write to the callback that computes its sample,
  // plus how far the computing runs ahead of the sound handed out.
  std::vector<double> program_ms;
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    const std::int64_t computed =
        chunk_times_.TimeOfSample(pc::ChipTimeline::StampSample(stamps[i]));
    ASSERT_NE(computed, 0);
    program_ms.push_back(double(computed - written_ns[i]) / 1e6 + lead_ms);
  }
  TearDown();
  const std::vector<float>& s = recorder_.samples;

  // Clock agreement: the song's pings follow each other at exactly 8 ticks,
  // counted in the device's samples. This machine is shared: a host that
  // falls behind makes the server insert a gap (an underrun), which moves
  // the pings after it by the gap but leaves their spacing exact.
  const std::vector<std::size_t> pings = Onsets(s, 0, song_end);
  ASSERT_GE(pings.size(), 40u);
  const double expected = 8 * pc::TickPeriodSamples() * kRecordRate / pc::kChipSampleRateHz;
  double exact_sum = 0;
  int exact = 0;
  double worst = 0;
  for (std::size_t k = 2; k < pings.size(); ++k) {  // the first follows the recorder's start
    const double interval = double(pings[k] - pings[k - 1]);
    worst = std::max(worst, std::abs(interval - expected));
    if (std::abs(interval - expected) <= 1.5) {
      exact_sum += interval;
      ++exact;
    }
  }
  const int intervals = static_cast<int>(pings.size()) - 2;
  const double ppm = (exact_sum / exact / expected - 1) * 1e6;
  std::printf(
      "clock agreement: %d of %d ping intervals exact to 1.5 samples, %.2f ppm over those; "
      "worst interval off by %.1f samples; %llu late writes\n",
      exact, intervals, ppm, worst, static_cast<unsigned long long>(late));
  EXPECT_GE(exact, intervals * 9 / 10) << "ticks did not keep the device's time";
  EXPECT_LT(std::abs(ppm), 20.0);

  // Latency: from each foreground write to its sound in the recording. The
  // recording's clock is anchored where a block arrived earliest relative to
  // its samples: no sample is recorded after its block arrived.
  double offset_ns = 1e30;
  for (const Recorder::Block& b : recorder_.blocks)
    offset_ns = std::min(offset_ns, double(b.arrived_ns) - double(b.end) * 1e9 / kRecordRate);
  // From 100 ms into the 300 ms of silence after the song: a ping that
  // sounds sooner after the snapshot than an onset's 20 ms of quiet still
  // counts.
  const std::size_t quiet_from = song_end - std::min<std::size_t>(song_end, kRecordRate / 10);
  const std::vector<std::size_t> foreground = Onsets(s, quiet_from, s.size());
  ASSERT_EQ(foreground.size(), written_ns.size());
  std::vector<double> sink_ms;
  for (std::size_t i = 0; i < foreground.size(); ++i) {
    const double sound_ns = offset_ns + double(foreground[i]) * 1e9 / kRecordRate;
    sink_ms.push_back((sound_ns - double(written_ns[i])) / 1e6);
  }
  std::sort(program_ms.begin(), program_ms.end());
  std::sort(sink_ms.begin(), sink_ms.end());
  std::printf(
      "write to sound: leaving the program median %.1f ms, at most %.1f ms (clock latency "
      "%.1f ms, computed ahead at most %.2f ms); out of the server's sink median %.1f ms, at "
      "most %.1f ms\n",
      program_ms[program_ms.size() / 2], program_ms.back(), latency_ms, lead_ms,
      sink_ms[sink_ms.size() / 2], sink_ms.back());
  EXPECT_LE(latency_ms, 20.0);
  EXPECT_LE(program_ms[program_ms.size() / 2], 20.0);
  EXPECT_LT(sink_ms[sink_ms.size() / 2], 60.0);
}

}  // namespace
