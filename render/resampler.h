// SPDX-License-Identifier: GPL-2.0-or-later
// Band-limited sample rate conversion of mono audio (libsoxr, high quality),
// as a stream: feed blocks in, collect what comes out, then Finish() for the
// tail that the filter still holds. Full scale is 1.0.
//
// Input goes to soxr in pieces of at most kPieceFrames, each into room at
// the end of the output sized for one piece, so the memory it takes beyond
// the output is bounded by the ratio alone, however long the stream.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

struct soxr;

namespace render {

class Resampler {
 public:
  static constexpr std::size_t kPieceFrames = 4096;
  // How exact the filter is: 16 bits (soxr's medium quality, about 96 dB)
  // for 16-bit files, 20 bits (its high quality) for deeper ones.
  enum class Precision { k16Bits, k20Bits };
  // The rates' ratio may be at most 64 either way; throws std::runtime_error
  // beyond, or when soxr cannot be set up.
  Resampler(double input_rate_hz, double output_rate_hz, Precision precision = Precision::k20Bits);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Resamples `in`, appending the output that is ready to `out`.
  void Process(std::span<const float> in, std::vector<float>& out);
  // Ends the input and appends the remaining output.
  void Finish(std::vector<float>& out);

 private:
  void Run(const float* in, std::size_t count, std::vector<float>& out);

  soxr* soxr_ = nullptr;
  std::size_t room_frames_ = 0;  // the output one piece can make, and some
};

}  // namespace render
