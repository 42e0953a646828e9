// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/window_stack.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/editor_state.h"
#include "engine/engine_init.h"
#include "platform/headless_host.h"
#include "tui/console.h"

namespace {

struct Flags {
  std::uint8_t voices, trace, meters;
  friend bool operator==(const Flags&, const Flags&) = default;
};

Flags CurrentFlags() {
  return {VoicesViewOn, TraceOn, MetersOn};
}

void SetFlags(Flags f) {
  VoicesViewOn = f.voices;
  TraceOn = f.trace;
  MetersOn = f.meters;
}

class WindowStack : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineState();
    ResetConsole();
    ClearWindowStack();
  }
  void TearDown() override { ClearWindowStack(); }

  pc::HeadlessHost host_;
};

TEST_F(WindowStack, TwoPushesAndTwoPopsRestoreEverything) {
  // The first state: a window, an attribute, flags, a screen with marks.
  Window(5, 4, 60, 20);
  TextAttr = 0x1E;
  SetFlags({1, 1, 1});
  Write("first");
  const auto first_screen = pc::ScreenMemory();
  const WindowCorners first_window = CurrentWindow();

  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  EXPECT_EQ(CurrentFlags(), (Flags{0, 0, 0}));
  Window(1, 1, 80, 25);
  TextAttr = 0x30;
  ClrScr();
  Write("second");
  SetFlags({0, 1, 0});
  const auto second_screen = pc::ScreenMemory();

  PushWindow(kFlagKept, kFlagKept, kFlagOn);
  EXPECT_EQ(CurrentFlags(), (Flags{0, 1, 1}));
  Window(30, 10, 40, 12);
  TextAttr = 0x4E;
  ClrScr();

  PopWindow();
  EXPECT_EQ(pc::ScreenMemory(), second_screen);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{0, 0, 79, 24}));
  EXPECT_EQ(TextAttr, 0x30);
  EXPECT_EQ(CurrentFlags(), (Flags{0, 1, 0}));

  PopWindow();
  EXPECT_EQ(pc::ScreenMemory(), first_screen);
  EXPECT_EQ(CurrentWindow(), first_window);
  EXPECT_EQ(TextAttr, 0x1E);
  // Also the flags the first push switched off.
  EXPECT_EQ(CurrentFlags(), (Flags{1, 1, 1}));
  EXPECT_EQ(WindowStackTop, nullptr);
}

TEST_F(WindowStack, PopOnAnEmptyStackChangesNothing) {
  Window(2, 3, 50, 10);
  TextAttr = 0x17;
  SetFlags({1, 0, 1});
  Write("kept");
  const auto screen = pc::ScreenMemory();
  PopWindow();
  EXPECT_EQ(pc::ScreenMemory(), screen);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{1, 2, 49, 9}));
  EXPECT_EQ(TextAttr, 0x17);
  EXPECT_EQ(CurrentFlags(), (Flags{1, 0, 1}));
}

TEST_F(WindowStack, TheCursorIsNotSaved) {
  GotoXY(10, 10);
  PushWindow(kFlagKept, kFlagKept, kFlagKept);
  GotoXY(20, 5);
  PopWindow();
  EXPECT_EQ(WhereX(), 20);
  EXPECT_EQ(WhereY(), 5);
}

// Each argument acts on its own flag: 0 on, 1 off, anything else kept.
class PushWindowFlags
    : public WindowStack,
      public ::testing::WithParamInterface<std::tuple<std::uint8_t, std::uint8_t>> {};

TEST_P(PushWindowFlags, ArgumentSwitchesItsFlag) {
  const auto [start, how] = GetParam();
  const std::uint8_t expected = how == 0 ? 1 : how == 1 ? 0 : start;
  const std::uint8_t other = start ^ 1;  // the other flags start the other way
  const std::uint8_t keep = kFlagKept;
  SetFlags({start, other, other});
  PushWindow(how, keep, keep);
  EXPECT_EQ(CurrentFlags(), (Flags{expected, other, other}));
  PopWindow();
  SetFlags({other, start, other});
  PushWindow(keep, how, keep);
  EXPECT_EQ(CurrentFlags(), (Flags{other, expected, other}));
  PopWindow();
  SetFlags({other, other, start});
  PushWindow(keep, keep, how);
  EXPECT_EQ(CurrentFlags(), (Flags{other, other, expected}));
  PopWindow();
  EXPECT_EQ(CurrentFlags(), (Flags{other, other, start}));
}

INSTANTIATE_TEST_SUITE_P(AllCombinations, PushWindowFlags,
                         ::testing::Combine(::testing::Values<std::uint8_t>(0, 1),
                                            ::testing::Values<std::uint8_t>(0, 1, 2, 255)));

}  // namespace
