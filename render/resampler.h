// Band-limited sample rate conversion of mono audio (libsoxr, high quality),
// as a stream: feed blocks in, take what comes out, then Finish() for the
// tail that the filter still holds. Full scale is 1.0.
//
// Input goes to soxr in pieces of at most kPieceFrames; the output of each
// is handed over from a buffer of the resampler's own, sized for one piece
// and set up once, so the memory it takes is bounded by the ratio alone,
// however long the stream, and no output is cleared or copied on its way.
#pragma once

#include <cstddef>
#include <functional>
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

  // Takes the output, in order, a part at a time; it may change the
  // samples in place. A part lasts until the call returns.
  using Sink = std::function<void(std::span<float>)>;

  // Resamples `in`, handing the output that is ready to `sink`.
  void Process(std::span<const float> in, const Sink& sink);
  // Ends the input and hands over the remaining output.
  void Finish(const Sink& sink);

 private:
  void Run(const float* in, std::size_t count, const Sink& sink);

  soxr* soxr_ = nullptr;
  std::vector<float> room_;  // the output one piece can make, and some
};

}  // namespace render
