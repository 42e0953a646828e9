// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/audio_renderer.h"

#include <algorithm>

namespace host {

AudioRenderer::AudioRenderer(ChipWriteQueue& queue, AudioClock& clock, double device_rate_hz,
                             ResampleQuality quality)
    : queue_(queue), clock_(clock), resampler_(device_rate_hz, quality) {}

void AudioRenderer::ComputeChunk() {
  const std::int64_t end = timeline_.Position() + static_cast<std::int64_t>(kChunkSamples);
  timeline_.RenderUntil(end, queue_, chunk_.data());
  chunk_used_ = 0;
  if (tap_ != nullptr) tap_->ChipSamples(chunk_.data(), chunk_.size());
}

void AudioRenderer::Render(float* out, std::size_t frames, std::int64_t now_ns) {
  // A write queued while this runs may find its sample computed already:
  // the clock gives no soonest time before what this block can reach.
  const double reach = static_cast<double>(frames_out_ + frames) / resampler_.Ratio() + max_lead_ +
                       static_cast<double>(kChunkSamples);
  clock_.SetComputedUntil(std::max(timeline_.Position(), static_cast<std::int64_t>(reach) + 1));
  std::size_t written = 0;
  while (written < frames) {
    if (chunk_used_ == kChunkSamples) ComputeChunk();
    const Resampler::Done done = resampler_.Process(
        chunk_.data() + chunk_used_, kChunkSamples - chunk_used_, out + written, frames - written);
    chunk_used_ += done.in;
    written += done.out;
    if (done.in == 0 && done.out == 0) break;  // a resampler fault: fill with silence
  }
  std::fill(out + written, out + frames, 0.0f);
  // The clock is told where this block starts: a write stamped "now" then
  // leaves the program at most the latency later, and the next callback,
  // which computes up to one block and the lead beyond this one, finds its
  // writes queued as long as the latency covers a block and the lead.
  const double block_start = static_cast<double>(frames_out_) / resampler_.Ratio();
  frames_out_ += frames;
  const double block_end = static_cast<double>(frames_out_) / resampler_.Ratio();
  max_lead_ = std::max(max_lead_, static_cast<double>(timeline_.Position()) - block_end);
  clock_.Publish(static_cast<std::int64_t>(block_start), now_ns);
  clock_.SetComputedUntil(timeline_.Position());
}

}  // namespace host
