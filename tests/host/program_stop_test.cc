// SPDX-License-Identifier: GPL-2.0-or-later
// The host stops a program (a hang-up, a stop signal) through pc::RequestStop;
// that must end a program that polls the keyboard as well as one that waits.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/headless_host.h"
#include "platform/keyboard.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgramStopTest, EndsAProgramThatPollsTheKeyboard) {
  pc::HeadlessHost host;
  host.Start([] {
    const auto give_up = std::chrono::steady_clock::now() + 60s;  // so that a failure cannot hang
    while (!pc::KeyPressed()) {
      if (std::chrono::steady_clock::now() > give_up) return;
    }
    pc::ReadKey();
  });
  pc::RequestStop();
  ASSERT_TRUE(host.WaitForExit());
  EXPECT_TRUE(host.Result().stopped);
}

TEST(ProgramStopTest, EndsAProgramThatWaitsForAKey) {
  pc::HeadlessHost host;
  host.Start([] { pc::ReadKey(); });
  ASSERT_TRUE(host.WaitForKeyWait());
  pc::RequestStop();
  ASSERT_TRUE(host.WaitForExit());
  EXPECT_TRUE(host.Result().stopped);
}

}  // namespace
