#include "render/vgm_renderer.h"

#include <algorithm>

namespace render {

std::uint64_t ChipSampleAt(std::uint64_t vgm_time, std::uint32_t clock_hz) {
  return vgm_time * clock_hz / (std::uint64_t{chip::kClocksPerSample} * kVgmRateHz);
}

VgmRenderer::VgmRenderer(const VgmLog& log, chip::Ym3812::Output output)
    : log_(log), total_(ChipSampleAt(log.total_samples, log.clock_hz)) {
  chip_.SetOutput(output);
}

double VgmRenderer::SampleRateHz() const {
  return static_cast<double>(log_.clock_hz) / chip::kClocksPerSample;
}

std::size_t VgmRenderer::Render(std::span<std::int16_t> out) {
  std::size_t done = 0;
  while (done < out.size() && position_ < total_) {
    std::uint64_t next = total_;
    while (next_write_ < log_.writes.size()) {
      const VgmWrite& w = log_.writes[next_write_];
      const std::uint64_t at = ChipSampleAt(w.time, log_.clock_hz);
      if (at > position_) {
        next = std::min(next, at);
        break;
      }
      chip_.Write(w.reg, w.value);
      ++next_write_;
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
