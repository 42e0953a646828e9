// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/chip_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Stamped writes in a vector, as the audio queue and the offline renderer
// hand them over.
struct WriteList {
  std::vector<pc::StampedWrite> writes;
  std::size_t next = 0;
  const pc::StampedWrite* Peek() const { return next < writes.size() ? &writes[next] : nullptr; }
  void Pop() { ++next; }
};

// One register write as the bus makes it: the index port, then the data
// port 23 master clocks later.
void Add(WriteList& list, double time, std::uint8_t reg, std::uint8_t value) {
  list.writes.push_back({time, reg, false});
  list.writes.push_back({time + 23.0 / 72, value, true});
}

TEST(ChipTimeline, AWriteFallsOnTheMasterClockOfItsTime) {
  const struct {
    double time;
    std::int64_t sample;
    int clock;
  } cases[] = {
      {100.0, 100, 0},          {100.5, 100, 36},
      {100 + 1.0 / 72, 100, 1}, {100 + 71.0 / 72, 100, 71},
      {100.99999999, 100, 71},  {0.25, 0, 18},
  };
  for (const auto& c : cases) {
    const pc::ChipBusTime bus = pc::ChipTimeline::BusTimeOf(c.time);
    EXPECT_EQ(bus.sample, c.sample) << c.time;
    EXPECT_EQ(bus.clock, c.clock) << c.time;
    EXPECT_EQ(pc::ChipTimeline::StampSample(c.time), c.sample) << c.time;
  }
}

// A note whose key-on lands in its own bus sample or in the next by its clock.
WriteList Note(double key_on_time) {
  WriteList list;
  Add(list, 1.0, 0x01, 0x20);
  Add(list, 3.0, 0x23, 0x21);
  Add(list, 5.0, 0x63, 0xF0);
  Add(list, 7.0, 0x83, 0x0F);
  Add(list, 9.0, 0xC0, 0x00);
  Add(list, 11.0, 0xA0, 0x44);
  Add(list, key_on_time, 0xB0, 0x32);
  return list;
}

std::vector<std::int16_t> Render(pc::ChipTimeline& timeline, WriteList& writes, std::int64_t n) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(n));
  timeline.RenderUntil(n, writes, out.data());
  return out;
}

// The first sample louder than a silent operator's -1.
std::size_t FirstSound(const std::vector<std::int16_t>& x) {
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] > 1 || x[i] < -1) return i;
  }
  return x.size();
}

TEST(ChipTimeline, TheChipGetsEachWriteAtItsClock) {
  // Channel 0's carrier lands in its own bus sample for data pulses up to
  // clock 5 (facts sheet, 13.3), and is heard two samples on; later pulses
  // land a sample later.
  const struct {
    double index_time;  // the data pulse 23 clocks later
    std::size_t heard;
  } cases[] = {{40.0 - 23.0 / 72 + 5.0 / 72, 42}, {40.0 - 23.0 / 72 + 6.0 / 72, 43}, {40.5, 43}};
  for (const auto& c : cases) {
    pc::ChipTimeline timeline;
    WriteList writes = Note(c.index_time);
    EXPECT_EQ(FirstSound(Render(timeline, writes, 100)), c.heard) << c.index_time;
    EXPECT_EQ(timeline.LateWrites(), 0u);
  }
}

// A data write with no index write before it (the index stands at B0h
// from the write before) lands 4 master clocks sooner: channel 0's carrier
// in its own bus sample for data pulses up to clock 9.
TEST(ChipTimeline, ADataWriteSentAloneLandsSooner) {
  const struct {
    double data_time;
    std::size_t heard;
  } cases[] = {{40.0 + 5.0 / 72, 42}, {40.0 + 9.0 / 72, 42}, {40.0 + 10.0 / 72, 43}};
  for (const auto& c : cases) {
    pc::ChipTimeline timeline;
    WriteList writes = Note(30.0);
    writes.writes.back().value = 0x12;  // the note's B0h write keys off
    writes.writes.push_back({c.data_time, 0x32, true});
    EXPECT_EQ(FirstSound(Render(timeline, writes, 100)), c.heard) << c.data_time;
  }
}

TEST(ChipTimeline, RendersAsTheChipGivenTheSameWritesAtTheirClocks) {
  WriteList writes = Note(40.7);
  Add(writes, 140.2, 0xB0, 0x12);  // key off
  Add(writes, 141.9, 0xB0, 0x32);  // key on
  pc::ChipTimeline timeline;
  std::vector<std::int16_t> ours(400);
  // In pieces, as the audio callback asks.
  for (std::int64_t end = 32; end <= 400; end += 32) {
    timeline.RenderUntil(std::min<std::int64_t>(end, 400), writes,
                         ours.data() + timeline.Position());
  }
  timeline.RenderUntil(400, writes, ours.data() + timeline.Position());

  // Each data write right after its index write: WriteAt().
  chip::Ym3812 chip;
  std::vector<std::int16_t> direct(400);
  std::size_t at = 0;
  std::uint8_t index = 0;
  for (const pc::StampedWrite& w : writes.writes) {
    const pc::ChipBusTime bus = pc::ChipTimeline::BusTimeOf(w.time);
    const auto sample = static_cast<std::size_t>(bus.sample);
    chip.Generate(direct.data() + at, sample - at);
    at = sample;
    if (w.data) {
      chip.WriteAt(index, w.value, bus.clock);
    } else {
      index = w.value;
    }
  }
  chip.Generate(direct.data() + at, direct.size() - at);
  EXPECT_EQ(ours, direct);
}

TEST(ChipTimeline, ALateWriteReachesTheNextSampleToCompute) {
  pc::ChipTimeline timeline;
  WriteList early = Note(400.0);
  early.writes.resize(early.writes.size() - 2);  // all but the key-on
  Render(timeline, early, 60);
  WriteList key_on;
  Add(key_on, 40.3, 0xB0, 0x32);  // its sample went by
  std::vector<std::int16_t> out(100);
  timeline.RenderUntil(160, key_on, out.data());
  EXPECT_EQ(timeline.LateWrites(), 2u) << "index and data";
  // Handed over before sample 60 at its own clock (the data pulse at clock
  // 44: channel 0 lands a sample later, heard three samples on).
  EXPECT_EQ(FirstSound(out), 3u);
}

TEST(ChipTimeline, WritesOnDifferentSamplesReachTheChipOnDifferentSamples) {
  pc::ChipTimeline timeline;
  WriteList early = Note(400.0);
  early.writes.resize(early.writes.size() - 2);
  Render(timeline, early, 60);
  // Three writes in three samples, all late: they stay a sample apart.
  WriteList late;
  late.writes = {{50.5, 0xB0, false}, {51.2, 0x32, true}, {52.2, 0x12, true}};
  std::int16_t out[1];
  for (std::size_t applied = 1; applied <= 3; ++applied) {
    // Each reaches the chip one sample after the one before: 60, 61, 62.
    const std::int64_t end = timeline.Position() + 1;
    timeline.RenderUntil(end, late, out);
    EXPECT_EQ(late.next, applied) << "by sample " << end;
  }
  EXPECT_EQ(timeline.Position(), 63);
  EXPECT_EQ(timeline.LateWrites(), 3u);
}

}  // namespace
