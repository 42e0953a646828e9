// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/load/screen_watcher.h"

#include <chrono>

#include "platform/cp437.h"

namespace qm_load {
namespace {

std::string ScreenText(const pc::ScreenSnapshot& s) {
  std::string text;
  for (int y = 1; y <= pc::kScreenRows; ++y) {
    std::string row;
    for (int x = 1; x <= pc::kScreenColumns; ++x)
      row += static_cast<char>(s.cells[static_cast<std::size_t>(pc::CellOffset(x, y))]);
    text += pc::Cp437ToUtf8(row) + "\n";
  }
  return text;
}

}  // namespace

ScreenWatcher::ScreenWatcher(FaultOf fault)
    : fault_(std::move(fault)), thread_([this] { Run(); }) {}

ScreenWatcher::~ScreenWatcher() {
  Stop();
}

void ScreenWatcher::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void ScreenWatcher::Run() {
  pc::ScreenSnapshot copy;
  while (!stop_) {
    pc::SnapshotScreen(copy);
    ++copies_;
    const std::string fault = fault_(copy);
    if (!fault.empty() && torn_++ == 0) first_fault_ = fault + "\n" + ScreenText(copy);
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
}

}  // namespace qm_load
