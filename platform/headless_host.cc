// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless_host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/machine_lock.h"
#include "platform/pc_keys.h"
#include "platform/pit.h"

namespace pc {

HeadlessHost::HeadlessHost(const MachineConfig& config) {
  PowerOn(config);
  SetMachineClock(&clock_);
}

HeadlessHost::~HeadlessHost() {
  if (running_) Stop();
  SetMachineClock(nullptr);
}

void HeadlessHost::Start(std::function<void()> program_main) {
  running_ = true;
  finished_ = false;
  foreground_ = std::thread([this, main = std::move(program_main)] {
    result_ = RunProgram(main);
    finished_ = true;
    // A test waiting for a key read must not wait for one that never comes.
    RequestStop();
  });
}

void HeadlessHost::Key(std::string_view name) {
  const auto key = KeyFromName(name);
  if (!key) {
    std::fprintf(stderr, "HeadlessHost: no key is named \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
  PushKey(*key);
}

void HeadlessHost::Keys(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    Key(n);
}

void HeadlessHost::Text(std::string_view text) {
  for (char c : text)
    PushKey(PcKey::Char(static_cast<std::uint8_t>(c)));
}

void HeadlessHost::Press(std::initializer_list<std::string_view> names) {
  Keys(names);
  WaitForKeyWait();
}

bool HeadlessHost::WaitForKeyWait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (finished_) return false;
    if (WaitUntilWaitingForKey(std::chrono::milliseconds(20))) return true;
  }
  return false;
}

void HeadlessHost::RunTicks(int n) {
  for (int i = 0; i < n; ++i) {
    MachineLock machine;
    clock_.Set(NextTickTime());
    RunOneTick();
  }
}

std::uint8_t HeadlessHost::Char(int x, int y) const {
  return Screen().cells[CellOffset(x, y)];
}

std::uint8_t HeadlessHost::Attr(int x, int y) const {
  return Screen().cells[CellOffset(x, y) + 1];
}

std::string HeadlessHost::Text(int x, int y, int length) const {
  const ScreenSnapshot s = Screen();
  std::string out;
  for (int i = 0; i < length && CellOffset(x, y) + 2 * i < kScreenBytes; ++i) {
    out.push_back(static_cast<char>(s.cells[CellOffset(x, y) + 2 * i]));
  }
  return out;
}

std::string HeadlessHost::Row(int y) const {
  return Text(1, y, kScreenColumns);
}

CursorState HeadlessHost::Cursor() const {
  return Screen().cursor;
}

ScreenSnapshot HeadlessHost::Screen() const {
  ScreenSnapshot s;
  SnapshotScreen(s);
  return s;
}

void HeadlessHost::EnablePortLog(bool on) {
  MachineLock machine;
  pc::EnablePortLog(on);
}

std::vector<PortAccess> HeadlessHost::PortLog() const {
  MachineLock machine;
  return pc::PortLog();
}

void HeadlessHost::ClearPortLog() {
  MachineLock machine;
  pc::ClearPortLog();
}

bool HeadlessHost::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!finished_ && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!finished_) return false;
  Join();
  return true;
}

bool HeadlessHost::Finished() const {
  return finished_;
}

ProgramResult HeadlessHost::Stop() {
  RequestStop();
  Join();
  return result_;
}

void HeadlessHost::Join() {
  if (foreground_.joinable()) foreground_.join();
  running_ = false;
  ClearStop();
}

}  // namespace pc
