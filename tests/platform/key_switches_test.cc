// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard's make and break codes, as a host that sees releases records
// them.
#include "platform/key_switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/machine.h"

namespace {

using pc::KeySwitch;

std::vector<int> TakeAll() {
  std::vector<int> bytes;
  while (const auto byte = pc::TakeScanByte())
    bytes.push_back(*byte);
  return bytes;
}

class KeySwitchesTest : public testing::Test {
 protected:
  void SetUp() override { pc::PowerOn(); }
  void TearDown() override { pc::ResetKeySwitches(); }
};

constexpr KeySwitch kA{0x1E, false};
constexpr KeySwitch kUp{0x48, true};
constexpr KeySwitch kKeypad8{0x48, false};

TEST_F(KeySwitchesTest, PressAndReleaseSendMakeThenBreakWithE0BeforeExtendedKeys) {
  pc::RecordKeyDown(kA);
  pc::RecordKeyDown(kUp);
  pc::RecordKeyUp(kA);
  pc::RecordKeyUp(kUp);
  EXPECT_EQ(TakeAll(), (std::vector<int>{0x1E, 0xE0, 0x48, 0x9E, 0xE0, 0xC8}));
}

TEST_F(KeySwitchesTest, KnowsWhichKeysAreHeldAndTellsExtendedKeysFromTheirTwins) {
  pc::RecordKeyDown(kUp);
  EXPECT_TRUE(pc::KeyHeld(kUp));
  EXPECT_FALSE(pc::KeyHeld(kKeypad8)) << "the keypad's 8 shares the code without E0";
  pc::RecordKeyUp(kUp);
  EXPECT_FALSE(pc::KeyHeld(kUp));
}

TEST_F(KeySwitchesTest, ARepeatSendsTheMakeCodeAgainAndAStrayReleaseNothing) {
  pc::RecordKeyDown(kA);
  pc::RecordKeyDown(kA);
  pc::RecordKeyUp(kA);
  pc::RecordKeyUp(kA);
  pc::RecordKeyUp(kUp);
  EXPECT_EQ(TakeAll(), (std::vector<int>{0x1E, 0x1E, 0x9E}));
}

TEST_F(KeySwitchesTest, CodesOutsideTheMakeRangeAreIgnored) {
  pc::RecordKeyDown({0x00, false});
  pc::RecordKeyDown({0x80, false});
  EXPECT_FALSE(pc::KeyHeld({0x80, false}));
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(KeySwitchesTest, AFullBufferDropsWholeKeysAndPowerOnEmptiesIt) {
  for (int i = 0; i < 63; ++i)
    pc::RecordKeyDown(kA);
  pc::RecordKeyDown(kUp);  // two bytes, one place left: dropped whole
  pc::RecordKeyDown(kA);   // one byte: fits
  const std::vector<int> bytes = TakeAll();
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes.back(), 0x1E);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xE0), 0);

  pc::RecordKeyDown(kUp);
  pc::PowerOn();
  EXPECT_FALSE(pc::KeyHeld(kUp));
  EXPECT_TRUE(TakeAll().empty());
}

}  // namespace
