// SPDX-License-Identifier: GPL-2.0-or-later
// A host's copies of the screen, taken through pc::SnapshotScreen as the
// terminal host takes them but far more often (every quarter of a
// millisecond), on a thread of their own, each checked to be a whole picture.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/screen.h"

namespace qm_load {

class ScreenWatcher {
 public:
  // fault: empty for a whole picture, else what is wrong with the copy.
  using FaultOf = std::function<std::string(const pc::ScreenSnapshot&)>;
  explicit ScreenWatcher(FaultOf fault);
  ~ScreenWatcher();
  ScreenWatcher(const ScreenWatcher&) = delete;
  ScreenWatcher& operator=(const ScreenWatcher&) = delete;

  // Stops copying; the figures below are final after it.
  void Stop();
  int Copies() const { return copies_; }
  int Torn() const { return torn_; }
  // The first torn copy's fault and its screen, one text row a line.
  const std::string& FirstFault() const { return first_fault_; }

 private:
  void Run();

  FaultOf fault_;
  std::atomic<bool> stop_ = false;
  int copies_ = 0;
  int torn_ = 0;
  std::string first_fault_;
  std::thread thread_;
};

}  // namespace qm_load
