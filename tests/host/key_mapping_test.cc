// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/key_mapping.h"

#include <gtest/gtest.h>

#include <string_view>

namespace host {
namespace {

using Kind = TermKey::Kind;

TEST(TermKeyFromCapabilityNameTest, ReadsModifiedEditingKeysAndTheKeypad) {
  struct Case {
    std::string_view name;
    std::optional<TermKey> key;
  };
  const Case cases[] = {
      {"kUP", TermKey{Kind::kUp, 0, kModShift}},
      {"kUP5", TermKey{Kind::kUp, 0, kModCtrl}},
      {"kDN3", TermKey{Kind::kDown, 0, kModAlt}},
      {"kLFT5", TermKey{Kind::kLeft, 0, kModCtrl}},
      {"kRIT6", TermKey{Kind::kRight, 0, kModCtrl | kModShift}},
      {"kHOM7", TermKey{Kind::kHome, 0, kModCtrl | kModAlt}},
      {"kEND2", TermKey{Kind::kEnd, 0, kModShift}},
      {"kPRV5", TermKey{Kind::kPgUp, 0, kModCtrl}},
      {"kNXT3", TermKey{Kind::kPgDn, 0, kModAlt}},
      {"kIC5", TermKey{Kind::kIns, 0, kModCtrl}},
      {"kDC", TermKey{Kind::kDel, 0, kModShift}},
      {"kpADD", TermKey{Kind::kKeypad, '+', 0}},
      {"kpZRO", TermKey{Kind::kKeypad, '0', 0}},
      {"kUP9", std::nullopt},
      {"kUP55", std::nullopt},
      {"kFOO", std::nullopt},
      {"KEY_MOUSE", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TermKeyFromCapabilityName(c.name), c.key) << c.name;
}

TEST(PcKeyForTest, ModifiedEditingKeysGiveTheEnhancedKeyboardsCodes) {
  struct Case {
    TermKey key;
    std::optional<pc::PcKey> pc;
  };
  const Case cases[] = {
      {{Kind::kHome}, pc::PcKey::Extended(0x47)},
      {{Kind::kHome, 0, kModCtrl}, pc::PcKey::Extended(0x77)},
      {{Kind::kEnd, 0, kModCtrl}, pc::PcKey::Extended(0x75)},
      {{Kind::kDel, 0, kModAlt}, pc::PcKey::Extended(0xA3)},
      {{Kind::kDown, 0, kModShift}, pc::PcKey::Extended(0x50)},
      {{Kind::kCenter}, pc::PcKey::Extended(0x4C)},
      {{Kind::kCenter, 0, kModAlt}, std::nullopt},
      {{Kind::kBackspace, 0, kModCtrl}, pc::PcKey::Char(0x7F)},
      {{Kind::kEnter, 0, kModAlt}, pc::PcKey::Extended(0x1C)},
      {{Kind::kFunction, 0, 0}, std::nullopt},
      {{Kind::kFunction, 10, kModAlt | kModCtrl}, pc::PcKey::Extended(0x71)},  // Alt wins
      {{Kind::kFunction, 11, kModCtrl}, pc::PcKey::Extended(0x89)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcKeyFor(c.key, FunctionKeyLayout::kXterm), c.pc)
        << static_cast<int>(c.key.kind) << " " << int{c.key.number} << " " << int{c.key.modifiers};
  }
}

TEST(PcKeyForAltCharTest, GivesTheScanCodeOfTheKeyOnAUsKeyboard) {
  EXPECT_EQ(PcKeyForAltChar('q'), pc::PcKey::Extended(0x10));
  EXPECT_EQ(PcKeyForAltChar('M'), pc::PcKey::Extended(0x32));
  EXPECT_EQ(PcKeyForAltChar('-'), pc::PcKey::Extended(0x82));
  EXPECT_EQ(PcKeyForAltChar('+'), pc::PcKey::Extended(0x83));
  EXPECT_EQ(PcKeyForAltChar('?'), pc::PcKey::Extended(0x35));
  EXPECT_EQ(PcKeyForAltChar(' '), std::nullopt);
  EXPECT_EQ(PcKeyForAltChar(U'é'), std::nullopt);
  EXPECT_EQ(PcKeyForAltChar(3), std::nullopt);
}

}  // namespace
}  // namespace host
