#include "platform/chip_timeline.h"

namespace pc {

std::int64_t ChipTimeline::EffectiveSample(double time) const {
  return EffectiveSampleOfStamp(BusTimeOf(time).sample);
}

void ChipTimeline::GenerateTo(std::int64_t end, std::int16_t* out) {
  if (end <= position_) return;
  chip_.Generate(out, static_cast<std::size_t>(end - position_));
  position_ = end;
}

void ChipTimeline::Write(double time, bool data, std::uint8_t value) {
  WriteStamped(BusTimeOf(time), data, value);
}

}  // namespace pc
