// SPDX-License-Identifier: GPL-2.0-or-later
// Plays a VGM log through the chip at its native rate. A write at VGM time
// t (44,100 Hz samples) is applied just before chip sample
// floor(t * clock / (72 * 44,100)), and the render lasts
// floor(total * clock / (72 * 44,100)) samples; writes at one instant all
// land before the same sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "chip/ym3812.h"
#include "render/vgm_reader.h"

namespace render {

// The chip sample before which a write at VGM time `vgm_time` lands.
std::uint64_t ChipSampleAt(std::uint64_t vgm_time, std::uint32_t clock_hz);

class VgmRenderer {
 public:
  // `log` must outlive the renderer.
  explicit VgmRenderer(const VgmLog& log, chip::Ym3812::Output output = chip::Ym3812::Output::kDac);
  // Reads the writes from the file as it plays, a window at a time, holding
  // none of them: for logs of any length. `file` must outlive the renderer
  // and should have passed CheckVgm, or a damaged command throws
  // pc::FormatError mid-way.
  VgmRenderer(const ByteSource& file, const VgmHeader& header,
              chip::Ym3812::Output output = chip::Ym3812::Output::kDac);

  std::uint64_t TotalSamples() const { return total_; }
  double SampleRateHz() const;
  // Renders the next samples into out; returns how many (0 at the end).
  std::size_t Render(std::span<std::int16_t> out);

 private:
  // Puts the next write into pending_; false when there is none.
  bool Fetch();

  const std::vector<VgmWrite>* list_ = nullptr;
  std::size_t next_in_list_ = 0;
  std::optional<VgmCommandReader> stream_;
  std::uint32_t clock_hz_;
  chip::Ym3812 chip_;
  VgmWrite pending_;
  bool has_pending_ = false;
  std::uint64_t position_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace render
