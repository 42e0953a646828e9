// Plays a VGM log through the chip at its native rate. A write at VGM time
// t (44,100 Hz samples) is applied just before chip sample
// floor(t * clock / (72 * 44,100)), and the render lasts
// floor(total * clock / (72 * 44,100)) samples; writes at one instant all
// land before the same sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "chip/ym3812.h"
#include "render/vgm_reader.h"

namespace render {

// The chip sample before which a write at VGM time `vgm_time` lands.
std::uint64_t ChipSampleAt(std::uint64_t vgm_time, std::uint32_t clock_hz);

class VgmRenderer {
 public:
  // `log` must outlive the renderer.
  explicit VgmRenderer(const VgmLog& log, chip::Ym3812::Output output = chip::Ym3812::Output::kDac);

  std::uint64_t TotalSamples() const { return total_; }
  double SampleRateHz() const;
  // Renders the next samples into out; returns how many (0 at the end).
  std::size_t Render(std::span<std::int16_t> out);

 private:
  const VgmLog& log_;
  chip::Ym3812 chip_;
  std::size_t next_write_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace render
