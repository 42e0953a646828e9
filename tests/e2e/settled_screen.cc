// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/settled_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/terminal_host_demo.h"

namespace e2e {
namespace {

// The status line's "Playing speed : NN" digits.
constexpr int kSpeedRow = 24, kSpeedColumn = 70;
constexpr int kSlowest = 99;

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// The count on the demo's key row ("Key 003: ..."), or -1.
int KeysShown(TmuxSession& tmux) {
  const std::string row = Columns(tmux.Capture(), demo::kKeyRow, 1, 8);
  if (!row.starts_with("Key ") || row.size() < 8 || row[7] != ':') return -1;
  return std::atoi(row.substr(4, 3).c_str());
}

}  // namespace

testing::AssertionResult DemoSettled(TmuxSession& tmux) {
  int count = -1;
  if (!WaitUntil([&] { return (count = KeysShown(tmux)) >= 0; }))
    return testing::AssertionFailure() << "no key row";
  for (const char* key : {"a", "b"}) {
    tmux.SendText(key);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Key %03d: %02X %s", (++count) % 1000, key[0], key);
    if (!tmux.WaitForColumns(demo::kKeyRow, 1, expected)) {
      return testing::AssertionFailure()
             << "the key row shows \"" << Columns(tmux.Capture(), demo::kKeyRow, 1, 20)
             << "\", not \"" << expected << "\"";
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult TicksRunInTheMenu(TmuxSession& tmux, int song_speed, int ticks) {
  int speed = song_speed;
  if (!tmux.WaitForColumns(kSpeedRow, kSpeedColumn, TwoDigits(speed)))
    return testing::AssertionFailure() << "the status line does not show speed " << speed;
  if (speed + std::max(ticks, 1) > kSlowest)
    return testing::AssertionFailure() << "speed " << speed << " has no " << ticks << " slower";
  for (int i = 0; i < std::max(ticks, 1); ++i) {
    tmux.SendText(",");
    if (!tmux.WaitForColumns(kSpeedRow, kSpeedColumn, TwoDigits(++speed)))
      return testing::AssertionFailure() << "the speed did not become " << speed;
  }
  return testing::AssertionSuccess();
}

}  // namespace e2e
