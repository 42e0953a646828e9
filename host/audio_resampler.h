// SPDX-License-Identifier: GPL-2.0-or-later
// The chip's 49,716 Hz mono samples to the device's rate, band-limited
// (libsamplerate's sinc converter, streaming). Allocates nothing once made.
//
// Chosen for the real-time path by its latency: it takes input sample by
// sample, so it runs a steady 1-1.6 ms ahead of its output. libsoxr, faster,
// works in DFT blocks and ran 0.2-6.2 ms ahead, a swing the fixed latency
// would have had to cover.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct SRC_STATE_tag;

namespace host {

enum class ResampleQuality { kFastest, kMedium, kBest };

class Resampler {
 public:
  // On failure Ok() is false and Error() says why.
  Resampler(double output_rate_hz, ResampleQuality quality = ResampleQuality::kMedium);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  bool Ok() const { return state_ != nullptr; }
  const std::string& Error() const { return error_; }

  struct Done {
    std::size_t in = 0;   // chip samples taken
    std::size_t out = 0;  // device frames written
  };
  // Takes chip samples and writes device frames, as many of each as fit.
  Done Process(const std::int16_t* in, std::size_t in_count, float* out, std::size_t out_room);

  // Device frames per chip sample.
  double Ratio() const { return ratio_; }

 private:
  SRC_STATE_tag* state_ = nullptr;
  double ratio_;
  std::string error_;
  std::array<float, 256> in_{};  // the chip's samples as the converter takes them
};

}  // namespace host
