// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/offline_renderer.h"

#include <algorithm>

#include "platform/machine_lock.h"
#include "platform/pit.h"

namespace render {

OfflineRenderer::WriteList::WriteList(const pc::ChipTimeline& timeline) : timeline_(timeline) {
  writes_.reserve(16384);
  applied_.reserve(16384);
}

void OfflineRenderer::WriteList::PortWrite(double time, bool data, std::uint8_t value) {
  writes_.push_back({time, value, data});
}

const pc::StampedWrite* OfflineRenderer::WriteList::Peek() const {
  return next_ < writes_.size() ? &writes_[next_] : nullptr;
}

void OfflineRenderer::WriteList::Pop() {
  applied_.push_back({writes_[next_], timeline_.Position()});
  ++next_;
}

void OfflineRenderer::WriteList::StartTick() {
  writes_.erase(writes_.begin(), writes_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  applied_.clear();
}

OfflineRenderer::OfflineRenderer() {
  pc::MachineLockIfNeeded machine;
  clock_.Set(pc::NextTickTime());
  pc::SetMachineClock(&clock_);
  pc::SetChipSink(&writes_);
}

OfflineRenderer::~OfflineRenderer() {
  pc::MachineLockIfNeeded machine;
  if (pc::CurrentChipSink() == &writes_) pc::SetChipSink(nullptr);
  pc::SetMachineClock(nullptr);
}

void OfflineRenderer::RenderTick(std::vector<std::int16_t>& out,
                                 std::vector<chip::ChannelTaps>* taps) {
  pc::MachineLockIfNeeded machine;
  writes_.StartTick();
  clock_.Set(pc::NextTickTime());
  pc::RunOneTick();
  const std::int64_t end = pc::ChipTimeline::StampSample(pc::NextTickTime());
  const auto n = static_cast<std::size_t>(std::max<std::int64_t>(0, end - timeline_.Position()));
  const std::size_t first = out.size();
  out.resize(first + n);
  chip::ChannelTaps* tap_out = nullptr;
  if (taps != nullptr) {
    const std::size_t first_tap = taps->size();
    taps->resize(first_tap + n);
    tap_out = taps->data() + first_tap;
  }
  timeline_.RenderUntil(end, writes_, out.data() + first, tap_out);
  clock_.Set(pc::NextTickTime());
}

std::vector<std::int16_t> OfflineRenderer::RenderTicks(int ticks) {
  std::vector<std::int16_t> out;
  for (int i = 0; i < ticks; ++i)
    RenderTick(out);
  return out;
}

}  // namespace render
