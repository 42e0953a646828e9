// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/partial_files.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <span>

#include "platform/stop_signals.h"
#include "render/render_error.h"

namespace render {
namespace {

// A fixed table, so that the handler reads it without allocating or locking:
// a slot's path is complete before its state says so.
enum SlotState : int { kFree = 0, kFilling = 1, kInUse = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  std::array<char, 4096> path{};
};

constexpr std::size_t kSlots = 32;  // the mix and nine stems fit many times over
std::array<Slot, kSlots> slots;

// What each signal did before the handlers went in: a fault goes on to it
// (a sanitizer's report, a core dump).
struct sigaction previous[NSIG];

void RemoveAndReraise(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.state.load() == kInUse) unlink(slot.path.data());
  }
  sigaction(signal_number, &previous[signal_number], nullptr);
  raise(signal_number);
}

}  // namespace

HoldCleanupSignals::HoldCleanupSignals() {
  // A fault signal sent from outside is as asynchronous as a stop signal: it
  // waits too, or one between a temporary's creation and its registration
  // would leave the file behind. (A real fault in these few calls would end
  // the process as without the handler.)
  sigset_t set = pc::SignalSet(pc::StopSignals());
  for (const int sig : pc::FaultSignals())
    sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, &old_);
}

HoldCleanupSignals::~HoldCleanupSignals() {
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

void RegisterPartialFile(const std::string& path) {
  if (path.size() >= Slot{}.path.size()) throw RenderError(path + ": path too long");
  for (Slot& slot : slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
    slot.state.store(kInUse);
    return;
  }
  throw RenderError(path + ": too many output files at once");
}

void ForgetPartialFile(const std::string& path) {
  for (Slot& slot : slots) {
    if (slot.state.load() == kInUse && path == slot.path.data()) {
      slot.state.store(kFree);
      return;
    }
  }
}

void InstallPartialFileCleanup() {
  struct sigaction action {};
  action.sa_handler = &RemoveAndReraise;
  action.sa_mask = pc::SignalSet(pc::StopSignals());
  for (const std::span<const int> list : {pc::StopSignals(), pc::FaultSignals()}) {
    for (const int s : list) {
      sigaction(s, nullptr, &previous[s]);
      // A signal ignored from the start (nohup) stays ignored.
      if (previous[s].sa_handler == SIG_IGN) continue;
      sigaction(s, &action, nullptr);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int s : pc::WriteFailureSignals())
    sigaction(s, &ignore, nullptr);
  pc::LeaveRoomBeforeCpuKill();
}

}  // namespace render
