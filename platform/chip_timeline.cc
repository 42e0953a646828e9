// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/chip_timeline.h"

namespace pc {

void ChipTimeline::GenerateTo(std::int64_t end, std::int16_t* out, chip::ChannelTaps* taps) {
  if (end <= position_) return;
  chip_.Generate(out, static_cast<std::size_t>(end - position_), taps);
  position_ = end;
}

}  // namespace pc
