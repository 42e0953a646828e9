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
