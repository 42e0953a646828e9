// SPDX-License-Identifier: GPL-2.0-or-later
// The real-time audio output: an SDL2 audio device that plays the emulated
// chip, and is the machine's master clock while it plays.
//
// Open puts a queue sink on the chip ports and the device's clock on the
// machine; the callback renders the chip a fixed latency behind the present.
// With no usable device there is no output: the chip ports keep no sink, the
// machine keeps the steady clock, and the program runs silently.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/audio_clock.h"
#include "host/audio_queue.h"
#include "host/audio_renderer.h"

namespace host {

struct AudioSettings {
  int device_rate_hz = 48000;
  // Per callback: 10.7 ms at 48 kHz. With 256 a PulseAudio null sink
  // under-ran every few seconds here; 512 never did.
  int device_frames = 512;
  ResampleQuality quality = ResampleQuality::kMedium;
};

class AudioDevice {
 public:
  // Opens the default device of SDL's driver (SDL_AUDIODRIVER is honoured)
  // and starts it. nullptr with the reason in why_not when there is none:
  // the driver fails, no device opens, or the driver is "dummy", which plays
  // nowhere and keeps no steady time.
  static std::unique_ptr<AudioDevice> Open(const AudioSettings& settings, std::string* why_not);
  // Takes the sink and the clock off the machine, then closes the device.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  std::string DriverName() const { return driver_; }
  int DeviceRateHz() const { return rate_hz_; }
  int DeviceFrames() const { return frames_; }
  double LatencySamples() const { return clock_->LatencySamples(); }
  const AudioClock& Clock() const { return *clock_; }
  // Writes that reached the callback after their sample (too small a latency).
  std::uint64_t LateWrites() const;
  std::uint64_t DroppedWrites() const { return queue_.Dropped(); }
  // How far the chip has been computed ahead of the sound handed out, at
  // most (chip samples).
  double MaxLeadSamples() const;

  // Sees every chip sample the callback computes (set before playing, or
  // under SDL's device lock). For measurements.
  void SetTap(ChipSampleTap* tap);

 private:
  AudioDevice() = default;
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  bool subsystem_ = false;
  std::uint32_t device_ = 0;
  std::string driver_;
  int rate_hz_ = 0;
  int frames_ = 0;
  ChipWriteQueue queue_;
  QueueChipSink sink_{queue_};
  // Made once the device's format is known, before the device starts.
  std::optional<AudioClock> clock_;
  std::optional<AudioRenderer> renderer_;
};

// The latency for a device callback of the given size: one callback's worth
// of chip samples, 2 ms for what the callback computes ahead of its output
// (a chunk and the resampler's appetite) and 4 ms for the timer thread's
// wake-up and the callback's jitter, so that a tick's writes are queued
// before the callback computes their samples. A callback that comes late and
// the next one at once, as a device catches up, still finds them queued.
double LatencyForCallback(int device_frames, int device_rate_hz);

}  // namespace host
