// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/audio_resampler.h"

#include <samplerate.h>

#include <algorithm>

#include "platform/port_bus.h"

namespace host {
namespace {

int Converter(ResampleQuality q) {
  switch (q) {
    case ResampleQuality::kFastest:
      return SRC_SINC_FASTEST;
    case ResampleQuality::kMedium:
      return SRC_SINC_MEDIUM_QUALITY;
    case ResampleQuality::kBest:
      return SRC_SINC_BEST_QUALITY;
  }
  return SRC_SINC_MEDIUM_QUALITY;
}

}  // namespace

Resampler::Resampler(double output_rate_hz, ResampleQuality quality)
    : ratio_(output_rate_hz / pc::kChipSampleRateHz) {
  int err = 0;
  state_ = src_new(Converter(quality), 1, &err);
  if (state_ == nullptr) error_ = src_strerror(err);
}

Resampler::~Resampler() {
  if (state_ != nullptr) src_delete(state_);
}

Resampler::Done Resampler::Process(const std::int16_t* in, std::size_t in_count, float* out,
                                   std::size_t out_room) {
  const std::size_t n = std::min(in_count, in_.size());
  for (std::size_t i = 0; i < n; ++i)
    in_[i] = static_cast<float>(in[i]) * (1.0f / 32768.0f);
  SRC_DATA data{};
  data.data_in = in_.data();
  data.input_frames = static_cast<long>(n);
  data.data_out = out;
  data.output_frames = static_cast<long>(out_room);
  data.src_ratio = ratio_;
  data.end_of_input = 0;
  if (src_process(state_, &data) != 0) return {};
  return {static_cast<std::size_t>(data.input_frames_used),
          static_cast<std::size_t>(data.output_frames_gen)};
}

}  // namespace host
