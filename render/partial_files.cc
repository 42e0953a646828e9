#include "render/partial_files.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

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

void RemoveAndReraise(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.state.load() == kInUse) unlink(slot.path.data());
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

sigset_t CleanupSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&set, s);
  return set;
}

}  // namespace

HoldCleanupSignals::HoldCleanupSignals() {
  const sigset_t set = CleanupSignals();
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
  action.sa_mask = CleanupSignals();
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    sigaction(s, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace render
