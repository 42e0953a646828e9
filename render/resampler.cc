// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace render {
namespace {

constexpr double kMaxRatio = 64;

}  // namespace

Resampler::Resampler(double input_rate_hz, double output_rate_hz, Precision precision) {
  const double ratio = output_rate_hz / input_rate_hz;
  if (!(ratio <= kMaxRatio && ratio >= 1 / kMaxRatio)) {
    throw std::runtime_error("cannot resample " + std::to_string(std::lround(input_rate_hz)) +
                             " Hz to " + std::to_string(std::lround(output_rate_hz)) + " Hz");
  }
  soxr_error_t error = nullptr;
  const soxr_quality_spec_t quality =
      soxr_quality_spec(precision == Precision::k16Bits ? SOXR_MQ : SOXR_HQ, 0);
  // One thread: a render runs on one core, beside others.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_ = soxr_create(input_rate_hz, output_rate_hz, 1, &error, nullptr, &quality, &runtime);
  if (error != nullptr) {
    throw std::runtime_error(std::string("cannot set up the resampler: ") + error);
  }
  room_frames_ = static_cast<std::size_t>(std::ceil(kPieceFrames * ratio)) + 1024;
}

Resampler::~Resampler() {
  soxr_delete(soxr_);
}

void Resampler::Process(std::span<const float> in, std::vector<float>& out) {
  while (!in.empty()) {
    const std::size_t n = std::min(in.size(), kPieceFrames);
    Run(in.data(), n, out);
    in = in.subspan(n);
  }
}

void Resampler::Finish(std::vector<float>& out) {
  Run(nullptr, 0, out);
}

// soxr takes the input it is given while the output room lasts, and takes a
// null buffer as the end of the input; then it drains until it makes nothing.
// The output goes straight to the end of out, in room made for a piece.
void Resampler::Run(const float* in, std::size_t count, std::vector<float>& out) {
  std::size_t offset = 0;
  for (;;) {
    std::size_t used = 0;
    std::size_t made = 0;
    const std::size_t before = out.size();
    out.resize(before + room_frames_);
    const soxr_error_t error =
        soxr_process(soxr_, in == nullptr ? nullptr : in + offset, count - offset, &used,
                     out.data() + before, room_frames_, &made);
    out.resize(before + (error != nullptr ? 0 : made));
    if (error != nullptr) throw std::runtime_error(std::string("resampling failed: ") + error);
    offset += used;
    if (made == 0 && (in == nullptr || used == 0)) return;
    if (in != nullptr && offset >= count) return;
  }
}

}  // namespace render
