// The chip's 49,716 Hz mono samples to the device's rate, band-limited
// (libsoxr, streaming). Allocates nothing once made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct soxr;

namespace host {

enum class ResampleQuality { kMedium, kHigh, kVeryHigh };

class Resampler {
 public:
  // On failure Ok() is false and Error() says why.
  Resampler(double output_rate_hz, ResampleQuality quality = ResampleQuality::kHigh);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  bool Ok() const { return soxr_ != nullptr; }
  const std::string& Error() const { return error_; }

  struct Done {
    std::size_t in = 0;   // chip samples taken
    std::size_t out = 0;  // device frames written
  };
  // Takes chip samples and writes device frames, as many of each as fit.
  Done Process(const std::int16_t* in, std::size_t in_count, float* out, std::size_t out_room);

  // The filter's delay, in device frames.
  double DelayFrames() const;

 private:
  soxr* soxr_ = nullptr;
  std::string error_;
};

}  // namespace host
