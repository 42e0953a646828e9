// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/stop_signals.h"

#include <sys/resource.h>

#include <array>
#include <cstddef>

namespace pc {
namespace {

constexpr int kNamedStopSignals[] = {
    SIGHUP,    SIGINT,    SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::size_t kNamed = std::size(kNamedStopSignals);
// Room for the real-time signals, whose numbers are known only at run time.
constexpr std::size_t kMaxRealTime = 64;

struct StopList {
  std::array<int, kNamed + kMaxRealTime> signals{};
  std::size_t count = 0;
  StopList() {
    for (const int s : kNamedStopSignals)
      signals[count++] = s;
    for (int s = SIGRTMIN; s <= SIGRTMAX && count < signals.size(); ++s)
      signals[count++] = s;
  }
};

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
constexpr int kWriteFailureSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace

std::span<const int> StopSignals() {
  static const StopList list;
  return std::span<const int>(list.signals.data(), list.count);
}

std::span<const int> FaultSignals() {
  return kFaultSignals;
}

std::span<const int> WriteFailureSignals() {
  return kWriteFailureSignals;
}

sigset_t SignalSet(std::span<const int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : signals)
    sigaddset(&set, s);
  return set;
}

void LeaveRoomBeforeCpuKill() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_CPU, &limit) != 0) return;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur != limit.rlim_max) return;
  // A soft limit of 0 would mean none; the kernel takes it as 1 s anyway.
  limit.rlim_cur = limit.rlim_max > 1 ? limit.rlim_max - 1 : 1;
  setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace pc
