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
  clock_.Publish(timeline_.Position(), now_ns);
}

}  // namespace host
