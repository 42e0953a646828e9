// SPDX-License-Identifier: GPL-2.0-or-later
// The audio callback's work, without SDL: takes the stamped writes that are
// due from the queue, computes the chip's samples through the chip time line,
// resamples them to the device's rate and tells the clock how much sound has
// gone out.
// Takes no lock and allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/audio_clock.h"
#include "host/audio_queue.h"
#include "host/audio_resampler.h"
#include "platform/chip_timeline.h"

namespace host {

// Sees every chip sample the renderer computes; for tests and measurements.
class ChipSampleTap {
 public:
  virtual ~ChipSampleTap() = default;
  virtual void ChipSamples(const std::int16_t* samples, std::size_t count) = 0;
};

class AudioRenderer {
 public:
  // Chip samples computed at a time: small, so the resampler's appetite
  // adds little to the latency.
  static constexpr std::size_t kChunkSamples = 32;

  AudioRenderer(ChipWriteQueue& queue, AudioClock& clock, double device_rate_hz,
                ResampleQuality quality = ResampleQuality::kMedium);

  bool Ok() const { return resampler_.Ok(); }
  const std::string& Error() const { return resampler_.Error(); }

  // Fills frames mono device frames; now_ns is the steady time of the call.
  void Render(float* out, std::size_t frames, std::int64_t now_ns);

  void SetTap(ChipSampleTap* tap) { tap_ = tap; }
  const pc::ChipTimeline& Timeline() const { return timeline_; }
  // How far the chip samples computed have run ahead of the sound handed
  // out, at most so far (chip samples): the chunk and the resampler's appetite.
  double MaxLeadSamples() const { return max_lead_; }

 private:
  void ComputeChunk();

  ChipWriteQueue& queue_;
  AudioClock& clock_;
  Resampler resampler_;
  pc::ChipTimeline timeline_;
  std::array<std::int16_t, kChunkSamples> chunk_{};
  std::size_t chunk_used_ = kChunkSamples;  // all taken: compute the next
  ChipSampleTap* tap_ = nullptr;
  std::uint64_t frames_out_ = 0;
  double max_lead_ = 0;
};

}  // namespace host
