// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host: runs the program's foreground on its own thread on the
// emulated PC, for tests. A test types keys by name, waits until the program
// waits for a key, runs ticks itself (the timer thread stays off), and reads
// screen cells, the cursor and the port log.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/port_bus.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace pc {

class HeadlessHost {
 public:
  // How long a wait may last before it counts as failed: only a failing test
  // waits this long, so it is wide for a machine whose cores are all busy.
  static constexpr std::chrono::milliseconds kWaitLimit{30'000};

  // Powers the machine on; the machine clock is manual and moves with ticks.
  explicit HeadlessHost(const MachineConfig& config = {});
  ~HeadlessHost();  // stops a program that still runs
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Runs program_main through RunProgram on the foreground thread.
  void Start(std::function<void()> program_main);

  // Types one key by its name (see KeyFromName); fails the run on a bad name.
  void Key(std::string_view name);
  void Keys(std::initializer_list<std::string_view> names);
  // Types each byte of text as a plain key.
  void Text(std::string_view text);
  // Types the keys, then waits until the program waits for the next one.
  void Press(std::initializer_list<std::string_view> names);

  // Waits until the program is blocked in ReadKey with nothing queued; false
  // when it did not get there in time (or has ended).
  bool WaitForKeyWait(std::chrono::milliseconds timeout = kWaitLimit);

  // Runs n timer ticks synchronously; the machine clock follows them.
  void RunTicks(int n);

  // Screen access, 1-based cells.
  std::uint8_t Char(int x, int y) const;
  std::uint8_t Attr(int x, int y) const;
  std::string Text(int x, int y, int length) const;  // code page 437 bytes
  std::string Row(int y) const;                      // all 80 characters
  CursorState Cursor() const;
  ScreenSnapshot Screen() const;

  void EnablePortLog(bool on);
  std::vector<PortAccess> PortLog() const;
  void ClearPortLog();

  // Waits for the program to end by itself; true when it did in time.
  bool WaitForExit(std::chrono::milliseconds timeout = kWaitLimit);
  bool Finished() const;
  // Stops a running program (its next key read ends it) and joins it.
  ProgramResult Stop();
  // The result of a program that has ended (after WaitForExit or Stop).
  const ProgramResult& Result() const { return result_; }

  ManualClock& Clock() { return clock_; }

 private:
  void Join();

  ManualClock clock_;
  std::thread foreground_;
  ProgramResult result_;
  bool running_ = false;
  std::atomic<bool> finished_ = false;
};

}  // namespace pc
