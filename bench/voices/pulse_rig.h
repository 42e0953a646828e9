// SPDX-License-Identifier: GPL-2.0-or-later
// A private PulseAudio server with a null sink "test"; a recorder of the
// sink's monitor that stamps every block it reads with the steady time it
// arrived; and a player of reference clicks into the sink, each stamped
// with the time the server says it starts to sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// The server runs in a temporary runtime directory; this process's
// environment points at it (XDG_RUNTIME_DIR, HOME, PULSE_SERVER,
// SDL_AUDIODRIVER), so clients started from here play into the null sink.
class PulseServer {
 public:
  PulseServer();
  ~PulseServer();  // kills the server and removes its directory
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  bool Start(std::string* why);
  const std::filesystem::path& Directory() const { return dir_; }

 private:
  std::filesystem::path dir_;
  bool started_ = false;
};

inline constexpr int kRecordRateHz = 48000;

class MonitorRecorder {
 public:
  ~MonitorRecorder() { Stop(); }

  bool Start(std::string* why);
  void Stop();

  struct Block {
    std::int64_t arrived_ns;  // steady clock, when the read returned
    std::size_t end;          // samples recorded up to the end of this block
  };
  // Copies, taken under the recorder's lock.
  std::vector<float> Samples();
  std::vector<Block> Blocks();
  std::size_t SampleCount();

 private:
  void Read();

  void* stream_ = nullptr;  // pa_simple
  std::thread reader_;
  bool running_ = false;
  std::mutex mutex_;
  std::vector<float> samples_;
  std::vector<Block> blocks_;
};

// Keeps a playback stream into the sink going (silence) and plays a click
// on request: 20 ms of 2 kHz after silence.
class ClickPlayer {
 public:
  ~ClickPlayer() { Stop(); }

  bool Start(std::string* why);
  void Stop();
  // Plays a click with the next block and waits until it is written; the
  // steady time at which the server will play its first sample: the write's
  // end plus the playback latency the server gives, less the block.
  std::int64_t Click();

 private:
  void Write();

  void* stream_ = nullptr;  // pa_simple
  std::thread writer_;
  std::mutex mutex_;
  bool running_ = false;
  bool click_wanted_ = false;
  std::int64_t click_plays_ns_ = 0;
};

std::int64_t SteadyNs();

}  // namespace bench
