// `quavermill render`'s work: a VGM file in, an audio file out.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace render {

// Any failure of RenderVgmFile; the message names the file and the problem.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file; throws RenderError when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Renders the YM3812 log in vgm_path through the chip and writes it to
// audio_path at rate_hz. At the chip's own rate (49,716 Hz for the usual
// clock) the chip's samples are written as they are; any other rate is
// resampled. Nothing is left at audio_path on failure.
void RenderVgmFile(const std::string& vgm_path, const std::string& audio_path, int rate_hz);

}  // namespace render
