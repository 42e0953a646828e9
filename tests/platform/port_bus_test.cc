// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/port_bus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/chip_ports.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace {

struct RecordingSink : pc::ChipSink {
  struct Write {
    double time;
    bool data;
    std::uint8_t value;
  };
  std::vector<Write> writes;
  void PortWrite(double time, bool data, std::uint8_t value) override {
    writes.push_back({time, data, value});
  }
  std::uint8_t StatusRead(double) override { return 0x06; }
};

TEST(PortBus, AnUnclaimedPortReadsFFAndDropsWrites) {
  pc::PowerOn();
  pc::EnablePortLog(true);
  pc::Out(0x2F8, 0x12);
  EXPECT_EQ(pc::In(0x2F8), 0xFF);
  ASSERT_EQ(pc::PortLog().size(), 2u);
  EXPECT_EQ(pc::PortLog()[0], (pc::PortAccess{0x2F8, 0x12, true, pc::PortLog()[0].time}));
  EXPECT_FALSE(pc::PortLog()[1].is_out);
}

TEST(ChipPorts, TheChipAnswersAtTheAdLibAndTheSoundBlasterPorts) {
  struct Case {
    std::uint16_t sb_base;
    std::uint16_t port;
    bool reaches_chip;
  } cases[] = {
      {0x220, 0x388, true}, {0x220, 0x228, true}, {0x220, 0x248, false},
      {0x240, 0x388, true}, {0x240, 0x248, true}, {0x240, 0x228, false},
  };
  for (const Case& c : cases) {
    pc::PowerOn({c.sb_base});
    RecordingSink sink;
    pc::SetChipSink(&sink);
    pc::Out(c.port, 0xBD);
    pc::Out(static_cast<std::uint16_t>(c.port + 1), 0xC0);
    const std::uint8_t status = pc::In(c.port);
    if (c.reaches_chip) {
      ASSERT_EQ(sink.writes.size(), 2u) << std::hex << c.port;
      EXPECT_FALSE(sink.writes[0].data);
      EXPECT_TRUE(sink.writes[1].data);
      EXPECT_EQ(sink.writes[1].value, 0xC0);
      EXPECT_EQ(status, 0x06);
    } else {
      EXPECT_TRUE(sink.writes.empty()) << std::hex << c.port;
      EXPECT_EQ(status, 0xFF);
    }
    pc::SetChipSink(nullptr);
  }
}

TEST(ChipPorts, ForegroundWritesStartAtThePresentAndNeverGoBack) {
  pc::PowerOn();
  pc::ManualClock clock;
  pc::SetMachineClock(&clock);
  RecordingSink sink;
  pc::SetChipSink(&sink);
  clock.Set(1000.25);
  pc::Out(0x388, 1);
  clock.Set(10.0);  // a clock that went back does not move the bus back
  pc::Out(0x389, 2);
  ASSERT_EQ(sink.writes.size(), 2u);
  EXPECT_DOUBLE_EQ(sink.writes[0].time, 1000.25);
  EXPECT_DOUBLE_EQ(sink.writes[1].time, 1000.25 + pc::kIoCycleSamples);
  pc::SetChipSink(nullptr);
  pc::SetMachineClock(nullptr);
}

// A device clock whose soonest time lies behind its present, as the audio
// output's does.
class AheadClock : public pc::MachineClock {
 public:
  double NowSamples() const override { return now; }
  double SoonestSamples() const override { return soonest; }
  double now = 0, soonest = 0;
};

TEST(ChipPorts, ForegroundWritesTakeTheSoonestTimeAndATickWithoutWritesHoldsNothingBack) {
  pc::PowerOn();
  AheadClock clock;
  pc::SetMachineClock(&clock);
  RecordingSink sink;
  pc::SetChipSink(&sink);
  clock.now = 1000;
  clock.soonest = 600;
  // A tick that writes nothing (the player stopped) leaves the bus alone.
  pc::BeginTickBusTime(990);
  pc::EndTickBusTime();
  pc::Out(0x388, 1);
  // A tick that writes starts at its nominal time; the foreground after it
  // does not go back before its writes.
  pc::BeginTickBusTime(995);
  pc::Out(0x388, 2);
  pc::EndTickBusTime();
  pc::Out(0x388, 3);
  ASSERT_EQ(sink.writes.size(), 3u);
  EXPECT_DOUBLE_EQ(sink.writes[0].time, 600);
  EXPECT_DOUBLE_EQ(sink.writes[1].time, 995);
  EXPECT_DOUBLE_EQ(sink.writes[2].time, 995 + pc::kIoCycleSamples);
  pc::SetChipSink(nullptr);
  pc::SetMachineClock(nullptr);
}

// A device whose reads count: its reads are not skipped.
struct CountingDevice : pc::PortDevice {
  int reads = 0;
  std::uint8_t In(std::uint16_t, double) override {
    ++reads;
    return 0;
  }
  void Out(std::uint16_t, std::uint8_t, double) override {}
};

// Discarded reads take the time that reads take, to the last bit (the
// stamps of the writes after them decide which sample they reach), in a
// tick or not, on the chip's status port (whose reads change nothing), on
// a port with nothing behind it and on a device whose reads count.
TEST(PortBus, DiscardedReadsTakeTheTimeOfReads) {
  constexpr std::uint16_t kFree = 0x2F8;
  constexpr std::uint16_t kCounting = 0x300;
  for (const std::uint16_t port : {pc::kAdLibPort, kFree, kCounting}) {
    for (const bool in_tick : {true, false}) {
      double after[2] = {};
      int reads[2] = {};
      for (const bool discarding : {false, true}) {
        pc::PowerOn();
        pc::ManualClock clock;
        clock.Set(12.3);
        pc::SetMachineClock(&clock);
        CountingDevice device;
        pc::ClaimPorts(kCounting, kCounting, &device);
        if (in_tick) pc::BeginTickBusTime(1234.567);
        if (discarding) {
          pc::InDiscarding(port, 35);
        } else {
          for (int i = 0; i < 35; ++i)
            pc::In(port);
        }
        after[discarding ? 1 : 0] = pc::BusTime();
        reads[discarding ? 1 : 0] = device.reads;
        if (in_tick) pc::EndTickBusTime();
        pc::ReleasePorts(kCounting, kCounting);
        pc::SetMachineClock(nullptr);
      }
      EXPECT_EQ(after[1], after[0]) << std::hex << port << " in tick " << in_tick;
      EXPECT_EQ(reads[1], reads[0]) << std::hex << port << " in tick " << in_tick;
      EXPECT_EQ(reads[1], port == kCounting ? 35 : 0) << std::hex << port;
    }
  }
}

TEST(Cp437, SpotChecksBothWays) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  } cases[] = {{0x01, U'☺'}, {0x10, U'►'}, {0x7F, U'⌂'},      {0x81, U'ü'},
               {0xB3, U'│'}, {0xC4, U'─'}, {0xDA, U'┌'},      {0xDB, U'█'},
               {0xE1, U'ß'}, {0xFA, U'·'}, {0xFF, U'\u00A0'}, {'A', U'A'}};
  for (const Case& c : cases) {
    EXPECT_EQ(pc::Cp437ToUnicode(c.code), c.unicode) << int(c.code);
    EXPECT_EQ(pc::UnicodeToCp437(c.unicode), c.code) << int(c.code);
  }
  EXPECT_EQ(pc::UnicodeToCp437(U'日'), -1);
  EXPECT_EQ(pc::Utf8ToCp437("\xFF\xC3"), "??");  // malformed UTF-8 never crashes
  EXPECT_EQ(pc::Cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
}

}  // namespace
