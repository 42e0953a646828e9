// One channel of a song alone, on a chip of its own: it is given the writes
// the mix's chip took, at the same stamps, with every key-on of the other
// channels turned into a key-off. The others never sound (as when muted),
// and since no write is left out, every write lands on the same sample as
// in the mix: the channel sounds exactly as it does there. (Muting through
// ChannelOn would leave the key-on writes out and so move every later write
// of the tick a chip sample earlier.)
#pragma once

#include <cstdint>
#include <span>

#include "platform/chip_timeline.h"
#include "render/offline_renderer.h"

namespace render {

class ChannelChip {
 public:
  explicit ChannelChip(int channel);  // 1..9

  // Computes samples Position() .. end - 1 into out, applying the writes on
  // the way.
  void RenderUntil(std::int64_t end, std::span<const AppliedWrite> writes, std::int16_t* out);
  std::int64_t Position() const { return timeline_.Position(); }

 private:
  // The time line's write source over one tick's writes.
  class Filter {
   public:
    Filter(ChannelChip& chip, std::span<const AppliedWrite> writes)
        : chip_(chip), writes_(writes) {}
    const pc::StampedWrite* Peek();
    void Pop();

   private:
    ChannelChip& chip_;
    std::span<const AppliedWrite> writes_;
    std::size_t next_ = 0;
    pc::StampedWrite current_;
  };

  pc::ChipTimeline timeline_;
  std::uint8_t own_key_register_;  // B0h + channel - 1
  std::uint8_t index_ = 0;         // the register the next data write reaches
};

}  // namespace render
