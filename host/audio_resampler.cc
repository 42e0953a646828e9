#include "host/audio_resampler.h"

#include <soxr.h>

#include "platform/port_bus.h"

namespace host {
namespace {

unsigned long Recipe(ResampleQuality q) {
  switch (q) {
    case ResampleQuality::kMedium:
      return SOXR_MQ;
    case ResampleQuality::kHigh:
      return SOXR_HQ;
    case ResampleQuality::kVeryHigh:
      return SOXR_VHQ;
  }
  return SOXR_HQ;
}

}  // namespace

Resampler::Resampler(double output_rate_hz, ResampleQuality quality) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
  // Minimum phase: the filter's delay, part of the write-to-sound latency, is
  // a fraction of the linear-phase one, and a chip voice has no use for
  // linear phase.
  soxr_quality_spec_t q = soxr_quality_spec(Recipe(quality), 0);
  q.phase_response = 0;
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t err = nullptr;
  soxr_ = soxr_create(pc::kChipSampleRateHz, output_rate_hz, 1, &err, &io, &q, &runtime);
  if (err != nullptr) {
    error_ = err;
    if (soxr_ != nullptr) soxr_delete(soxr_);
    soxr_ = nullptr;
  }
}

Resampler::~Resampler() {
  if (soxr_ != nullptr) soxr_delete(soxr_);
}

Resampler::Done Resampler::Process(const std::int16_t* in, std::size_t in_count, float* out,
                                   std::size_t out_room) {
  Done done;
  soxr_process(soxr_, in, in_count, &done.in, out, out_room, &done.out);
  return done;
}

double Resampler::DelayFrames() const {
  return soxr_delay(soxr_);
}

}  // namespace host
