// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/vgm_renderer.h"

#include <algorithm>

namespace render {

std::uint64_t ChipSampleAt(std::uint64_t vgm_time, std::uint32_t clock_hz) {
  return vgm_time * clock_hz / (std::uint64_t{chip::kClocksPerSample} * kVgmRateHz);
}

VgmRenderer::VgmRenderer(const VgmLog& log, chip::Ym3812::Output output)
    : list_(&log.writes),
      clock_hz_(log.clock_hz),
      total_(ChipSampleAt(log.total_samples, log.clock_hz)) {
  chip_.SetOutput(output);
  has_pending_ = Fetch();
}

VgmRenderer::VgmRenderer(const ByteSource& file, const VgmHeader& header,
                         chip::Ym3812::Output output)
    : stream_(std::in_place, file, header),
      clock_hz_(header.clock_hz),
      total_(ChipSampleAt(header.total_samples, header.clock_hz)) {
  chip_.SetOutput(output);
  has_pending_ = Fetch();
}

double VgmRenderer::SampleRateHz() const {
  return static_cast<double>(clock_hz_) / chip::kClocksPerSample;
}

bool VgmRenderer::Fetch() {
  if (stream_) return stream_->Next(pending_);
  if (next_in_list_ == list_->size()) return false;
  pending_ = (*list_)[next_in_list_++];
  return true;
}

std::size_t VgmRenderer::Render(std::span<std::int16_t> out) {
  std::size_t done = 0;
  while (done < out.size() && position_ < total_) {
    std::uint64_t next = total_;
    while (has_pending_) {
      const std::uint64_t at = ChipSampleAt(pending_.time, clock_hz_);
      if (at > position_) {
        next = std::min(next, at);
        break;
      }
      chip_.Write(pending_.reg, pending_.value);
      has_pending_ = Fetch();
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(next - position_, out.size() - done));
    chip_.Generate(out.data() + done, n);
    done += n;
    position_ += n;
  }
  return done;
}

}  // namespace render
