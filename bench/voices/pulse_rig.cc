// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/voices/pulse_rig.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace bench {
namespace fs = std::filesystem;

std::int64_t SteadyNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

PulseServer::PulseServer() {
  std::string pattern = (fs::temp_directory_path() / "qm-pulse-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
}

PulseServer::~PulseServer() {
  if (started_) {
    [[maybe_unused]] const int rc = std::system("pulseaudio --kill >/dev/null 2>&1");
    for (int i = 0; i < 100 && fs::exists(dir_ / "pulse" / "pid"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::error_code ignored;
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool PulseServer::Start(std::string* why) {
  if (dir_.empty()) {
    *why = "no temporary directory";
    return false;
  }
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  setenv("HOME", dir_.c_str(), 1);  // its cookie and state stay in the directory
  const std::string cmd =
      "pulseaudio -n --daemonize=yes --exit-idle-time=-1 "
      "-L 'module-null-sink sink_name=test' -L module-native-protocol-unix >" +
      (dir_ / "pulse.log").string() + " 2>&1";
  started_ = std::system(cmd.c_str()) == 0;
  if (!started_) {
    *why = "pulseaudio did not start (see " + (dir_ / "pulse.log").string() + ")";
    return false;
  }
  setenv("PULSE_SERVER", ("unix:" + (dir_ / "pulse" / "native").string()).c_str(), 1);
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  return true;
}

namespace {

// 2.5 ms blocks: the recorder's own share of the timing stays small.
constexpr std::size_t kBlockFrames = kRecordRateHz / 400;
constexpr std::size_t kClickFrames = kRecordRateHz / 50;  // 20 ms

pa_buffer_attr DefaultAttr() {
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(-1);
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  return attr;
}

}  // namespace

bool MonitorRecorder::Start(std::string* why) {
  const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRecordRateHz, 1};
  pa_buffer_attr attr = DefaultAttr();
  attr.fragsize = static_cast<std::uint32_t>(kBlockFrames * sizeof(float));
  int error = 0;
  pa_simple* s = pa_simple_new(nullptr, "tone key latency", PA_STREAM_RECORD, "test.monitor",
                               "monitor", &format, nullptr, &attr, &error);
  if (s == nullptr) {
    *why = std::string("cannot record the monitor: ") + pa_strerror(error);
    return false;
  }
  stream_ = s;
  running_ = true;
  reader_ = std::thread([this] { Read(); });
  return true;
}

void MonitorRecorder::Stop() {
  if (!running_) return;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  reader_.join();
  pa_simple_free(static_cast<pa_simple*>(stream_));
  stream_ = nullptr;
}

void MonitorRecorder::Read() {
  auto* s = static_cast<pa_simple*>(stream_);
  std::vector<float> block(kBlockFrames);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (!running_) return;
    }
    int error = 0;
    if (pa_simple_read(s, block.data(), block.size() * sizeof(float), &error) < 0) return;
    const std::int64_t now = SteadyNs();
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), block.begin(), block.end());
    blocks_.push_back({now, samples_.size()});
  }
}

std::vector<float> MonitorRecorder::Samples() {
  std::lock_guard lock(mutex_);
  return samples_;
}

std::vector<MonitorRecorder::Block> MonitorRecorder::Blocks() {
  std::lock_guard lock(mutex_);
  return blocks_;
}

std::size_t MonitorRecorder::SampleCount() {
  std::lock_guard lock(mutex_);
  return samples_.size();
}

bool ClickPlayer::Start(std::string* why) {
  const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRecordRateHz, 1};
  pa_buffer_attr attr = DefaultAttr();
  attr.tlength = static_cast<std::uint32_t>(2 * kClickFrames * sizeof(float));
  int error = 0;
  pa_simple* s = pa_simple_new(nullptr, "tone key latency", PA_STREAM_PLAYBACK, "test", "clicks",
                               &format, nullptr, &attr, &error);
  if (s == nullptr) {
    *why = std::string("cannot play into the sink: ") + pa_strerror(error);
    return false;
  }
  stream_ = s;
  running_ = true;
  writer_ = std::thread([this] { Write(); });
  return true;
}

void ClickPlayer::Stop() {
  if (!running_) return;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  writer_.join();
  pa_simple_free(static_cast<pa_simple*>(stream_));
  stream_ = nullptr;
}

std::int64_t ClickPlayer::Click() {
  {
    std::lock_guard lock(mutex_);
    click_plays_ns_ = 0;
    click_wanted_ = true;
  }
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(mutex_);
    if (click_plays_ns_ != 0) return click_plays_ns_;
  }
}

void ClickPlayer::Write() {
  auto* s = static_cast<pa_simple*>(stream_);
  const std::vector<float> silence(kClickFrames, 0.0f);
  std::vector<float> click(kClickFrames);
  for (std::size_t i = 0; i < click.size(); ++i)
    click[i] = 0.5f * static_cast<float>(
                          std::sin(2 * 3.14159265358979 * 2000.0 * double(i) / kRecordRateHz));
  for (;;) {
    bool is_click = false;
    {
      std::lock_guard lock(mutex_);
      if (!running_) return;
      is_click = click_wanted_;
      click_wanted_ = false;
    }
    const std::vector<float>& block = is_click ? click : silence;
    int error = 0;
    if (pa_simple_write(s, block.data(), block.size() * sizeof(float), &error) < 0) return;
    if (!is_click) continue;
    const std::int64_t written = SteadyNs();
    const pa_usec_t latency = pa_simple_get_latency(s, &error);
    const double block_ns = 1e9 * double(block.size()) / kRecordRateHz;
    std::lock_guard lock(mutex_);
    click_plays_ns_ =
        written + static_cast<std::int64_t>(latency) * 1000 - static_cast<std::int64_t>(block_ns);
  }
}

}  // namespace bench
