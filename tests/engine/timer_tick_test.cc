// SPDX-License-Identifier: GPL-2.0-or-later
// The tick's status numbers and PutNumber2.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/timer_tick.h"
#include "engine_fixture.h"
#include "platform/pit.h"
#include "platform/screen.h"

namespace {

std::string Chars(int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(
        static_cast<char>(pc::ScreenMemory()[static_cast<std::size_t>(pc::CellOffset(x + i, y))]));
  return s;
}

class TimerTickTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& screen = pc::ScreenMemory();
    for (std::size_t i = 0; i < screen.size(); i += 2) {
      screen[i] = 'x';
      screen[i + 1] = 0x1E;
    }
  }
  // The five fields: edit pattern, played line, played pattern, length, speed.
  std::array<std::string, 5> Fields() {
    return {Chars(25, 23, 2), Chars(48, 23, 2), Chars(48, 24, 2), Chars(70, 23, 2),
            Chars(70, 24, 2)};
  }
};

TEST_F(TimerTickTest, WritesTheFiveStatusNumbersAtEveryTickAlsoWhenStopped) {
  EditPattern = 7;
  SongLength = 42;
  pc::RunOneTick();
  EXPECT_EQ(Fields(), (std::array<std::string, 5>{"07", "00", "00", "42", "08"}));

  EditPattern = 63;
  SongSpeed = 1;
  pc::RunOneTick();
  EXPECT_EQ(Fields(), (std::array<std::string, 5>{"63", "00", "00", "42", "01"}));

  StartPlayback(1, 12);
  pc::RunOneTick();
  pc::RunOneTick();
  EXPECT_EQ(Fields(), (std::array<std::string, 5>{"63", "02", "12", "42", "01"}));

  // Only character bytes: every attribute is as it was.
  const auto& screen = pc::ScreenMemory();
  for (std::size_t i = 1; i < screen.size(); i += 2)
    ASSERT_EQ(screen[i], 0x1E) << "attribute byte " << i;
}

TEST_F(TimerTickTest, LiveDisplayHookRunsAfterTheStatusNumbers) {
  static std::string seen;
  seen.clear();
  EditPattern = 5;
  SetLiveDisplayHook([] { seen = Chars(25, 23, 2); });
  pc::RunOneTick();
  SetLiveDisplayHook(nullptr);
  EXPECT_EQ(seen, "05");
}

TEST_F(TimerTickTest, PutNumber2ShowsValuesAboveNinetyNineModuloHundred) {
  struct Case {
    std::uint8_t value;
    const char* shown;
  };
  for (const Case c : {Case{0, "00"}, Case{9, "09"}, Case{99, "99"}, Case{100, "00"},
                       Case{199, "99"}, Case{255, "55"}}) {
    PutNumber2(10, 3, c.value);
    EXPECT_EQ(Chars(10, 3, 2), c.shown) << int(c.value);
  }
}

TEST_F(TimerTickTest, PutNumber2NeverWritesOutsideTheScreen) {
  const auto before = pc::ScreenMemory();
  PutNumber2(80, 25, 42);  // the last cell: only the tens digit fits
  PutNumber2(80, 23, 42);  // the next cell of column 80 is column 1 of the next row
  PutNumber2(0, 1, 42);
  PutNumber2(5, 26, 42);
  PutNumber2(-3, -3, 42);
  auto expected = before;
  expected[static_cast<std::size_t>(pc::CellOffset(80, 25))] = '4';
  expected[static_cast<std::size_t>(pc::CellOffset(80, 23))] = '4';
  expected[static_cast<std::size_t>(pc::CellOffset(1, 24))] = '2';
  expected[static_cast<std::size_t>(pc::CellOffset(1, 1))] = '2';
  EXPECT_EQ(pc::ScreenMemory(), expected);
}

}  // namespace
