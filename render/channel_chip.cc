#include "render/channel_chip.h"

#include "engine/song.h"

namespace render {
namespace {

constexpr std::uint8_t kFirstKeyRegister = 0xB0;
constexpr std::uint8_t kLastKeyRegister = 0xB8;

}  // namespace

ChannelChip::ChannelChip(int channel)
    : own_key_register_(static_cast<std::uint8_t>(kFirstKeyRegister + channel - 1)) {}

const pc::StampedWrite* ChannelChip::Filter::Peek() {
  if (next_ == writes_.size()) return nullptr;
  current_ = writes_[next_].write;
  const std::uint8_t reg = chip_.index_;
  if (current_.data && reg >= kFirstKeyRegister && reg <= kLastKeyRegister &&
      reg != chip_.own_key_register_) {
    current_.value = static_cast<std::uint8_t>(current_.value & ~kKeyOnBit);
  }
  return &current_;
}

void ChannelChip::Filter::Pop() {
  const pc::StampedWrite& w = writes_[next_].write;
  if (!w.data) chip_.index_ = w.value;
  ++next_;
}

void ChannelChip::RenderUntil(std::int64_t end, std::span<const AppliedWrite> writes,
                              std::int16_t* out) {
  Filter filter(*this, writes);
  timeline_.RenderUntil(end, filter, out);
}

}  // namespace render
