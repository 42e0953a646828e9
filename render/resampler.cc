#include "render/resampler.h"

#include <soxr.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace render {
namespace {

constexpr float kFullScale = 32768.0f;

std::int16_t ToInt16(float v) {
  const float scaled = std::nearbyint(v * kFullScale);
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(scaled);
}

}  // namespace

Resampler::Resampler(double input_rate_hz, double output_rate_hz)
    : ratio_(output_rate_hz / input_rate_hz) {
  soxr_error_t error = nullptr;
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_ = soxr_create(input_rate_hz, output_rate_hz, 1, &error, nullptr, &quality, nullptr);
  if (error != nullptr) {
    throw std::runtime_error(std::string("cannot set up the resampler: ") + error);
  }
}

Resampler::~Resampler() {
  soxr_delete(soxr_);
}

void Resampler::Process(std::span<const std::int16_t> in, std::vector<std::int16_t>& out) {
  in_.resize(in.size());
  for (std::size_t i = 0; i < in.size(); ++i)
    in_[i] = static_cast<float>(in[i]) / kFullScale;
  Run(in_.data(), in_.size(), out);
}

void Resampler::Finish(std::vector<std::int16_t>& out) {
  Run(nullptr, 0, out);
}

// soxr takes all input it is given (when the output room suffices) and
// signals the end of input by a null buffer; then it drains.
void Resampler::Run(const float* in, std::size_t count, std::vector<std::int16_t>& out) {
  const auto room = static_cast<std::size_t>(std::ceil(static_cast<double>(count) * ratio_)) + 1024;
  out_.resize(room);
  std::size_t offset = 0;
  for (;;) {
    std::size_t used = 0;
    std::size_t made = 0;
    const soxr_error_t error = soxr_process(soxr_, in == nullptr ? nullptr : in + offset,
                                            count - offset, &used, out_.data(), out_.size(), &made);
    if (error != nullptr) throw std::runtime_error(std::string("resampling failed: ") + error);
    for (std::size_t i = 0; i < made; ++i)
      out.push_back(ToInt16(out_[i]));
    offset += used;
    const bool input_left = in != nullptr && offset < count;
    if (!input_left && (in != nullptr || made == 0)) return;
  }
}

}  // namespace render
