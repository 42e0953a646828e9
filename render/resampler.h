// Band-limited sample rate conversion of 16-bit mono audio (libsoxr, high
// quality), as a stream: feed blocks in, collect what comes out, then
// Finish() for the tail that the filter still holds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct soxr;

namespace render {

class Resampler {
 public:
  Resampler(double input_rate_hz, double output_rate_hz);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Resamples `in`, appending the output that is ready to `out`.
  void Process(std::span<const std::int16_t> in, std::vector<std::int16_t>& out);
  // Ends the input and appends the remaining output.
  void Finish(std::vector<std::int16_t>& out);

 private:
  void Run(const float* in, std::size_t count, std::vector<std::int16_t>& out);

  soxr* soxr_ = nullptr;
  double ratio_;
  std::vector<float> in_;
  std::vector<float> out_;
};

}  // namespace render
