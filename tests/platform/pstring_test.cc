// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pstring.h"

#include <gtest/gtest.h>

namespace {

TEST(PString, AssignmentCutsToTheCapacity) {
  const pc::PString<5> s("Quavermill");
  EXPECT_EQ(s.len, 5);
  EXPECT_EQ(s.view(), "Quave");
}

// A length byte read from a file can be anything; every read stops at N.
TEST(PString, EveryReadClampsARawLengthByte) {
  pc::PString<10> s("Piano");
  s.len = 200;
  EXPECT_EQ(s.size(), 10u);
  EXPECT_EQ(s.view().size(), 10u);
  EXPECT_EQ(s.str().size(), 10u);
  EXPECT_TRUE(s == std::string_view("Piano\0\0\0\0\0", 10));
  pc::PString<10> same("Piano");
  same.len = 10;
  EXPECT_TRUE(s == same);
  s.ClampLength();
  EXPECT_EQ(s.len, 10);
}

}  // namespace
