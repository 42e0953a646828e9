#include "platform/chip_timeline.h"

#include <algorithm>
#include <cmath>

namespace pc {

std::int64_t ChipTimeline::StampSample(double time) {
  return static_cast<std::int64_t>(std::ceil(time));
}

std::int64_t ChipTimeline::EffectiveSample(double time) const {
  const std::int64_t stamp = StampSample(time);
  std::int64_t at = std::max(stamp, position_);
  if (stamp > last_stamp_sample_) at = std::max(at, last_applied_at_ + 1);
  return at;
}

void ChipTimeline::GenerateTo(std::int64_t end, std::int16_t* out) {
  if (end <= position_) return;
  chip_.Generate(out, static_cast<std::size_t>(end - position_));
  position_ = end;
}

void ChipTimeline::Write(double time, bool data, std::uint8_t value) {
  const std::int64_t stamp = StampSample(time);
  if (stamp < position_) ++late_writes_;
  last_stamp_sample_ = std::max(last_stamp_sample_, stamp);
  last_applied_at_ = position_;
  if (data) {
    chip_.WriteData(value);
  } else {
    chip_.WriteIndex(value);
  }
}

}  // namespace pc
