// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/stop_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>

#include "host/terminal_stderr.h"
#include "platform/stop_signals.h"

namespace host::guard {
namespace {

// How long a stopped program has to reach its next key read.
constexpr unsigned kGraceSeconds = 2;

// A stack for the fatal handlers of the thread that starts the host (the
// program's), so that a stack overflow still restores the terminal.
alignas(16) char alternate_stack[64 * 1024];

// The stop signals are the list every program that keeps state outside
// its memory catches (platform/stop_signals.h: the render's too). Those
// that ask the program to end, the terminal closing (SIGHUP), a logout or a
// kill (SIGTERM), an interrupt from outside (SIGINT), are taken whoever had
// them; the others only when nothing else has taken them (a profiler's
// SIGPROF stays its own). SIGALRM is one of them, and also the end of the
// grace time (OnAlarm).
constexpr int kAskingSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool Asks(int sig) {
  return std::find(std::begin(kAskingSignals), std::end(kAskingSignals), sig) !=
         std::end(kAskingSignals);
}

struct State {
  Terminal terminal;
  // Two buffers: a new string goes into the one not in use, then the
  // handler is pointed at it, so a signal never sees half a string.
  char reset[2][512] = {};
  std::atomic<std::size_t> reset_length = 0;
  std::atomic<int> reset_in_use = 0;
  std::atomic<bool> installed = false;
  std::atomic<bool> restored = false;
  volatile sig_atomic_t stop_signal = 0;
  struct sigaction previous[NSIG] = {};
  bool replaced[NSIG] = {};
  std::terminate_handler previous_terminate = nullptr;
};
State g;

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Wake(char what) {
  if (g.terminal.wake_fd < 0) return;
  const int saved_errno = errno;
  WriteAll(g.terminal.wake_fd, &what, 1);
  errno = saved_errno;
}

// Restores the terminal and lets the signal end the process by its default
// action (when called in that signal's own handler, on the handler's return).
void DieOf(int sig) {
  RestoreNow();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  raise(sig);
}

// The first stop signal stops the program; more of them change nothing, since
// a hang-up comes twice (from the kernel and from the shell that ran the
// program) and a logout sends SIGTERM and SIGHUP together: the normal stop,
// which may be writing the rescue file, must not be cut short. The grace
// alarm bounds it.
void OnStopSignal(int sig) {
  if (g.stop_signal != 0) return;
  g.stop_signal = sig;
  Wake(kWakeStop);
  alarm(kGraceSeconds);
}

// The grace time's alarm, or a SIGALRM from outside: before a stop, that
// is a stop signal like the others; during one it changes nothing, as they
// do (the grace alarm then still has time left: it is set again).
void OnAlarm(int sig) {
  if (g.stop_signal == 0) {
    OnStopSignal(sig);
    return;
  }
  if (const unsigned left = alarm(0); left > 0) {
    alarm(left);
    return;
  }
  DieOf(g.stop_signal);
}

void OnResize(int) {
  Wake(kWakeResize);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  RestoreNow();
  sigaction(sig, &g.previous[sig], nullptr);
  g.replaced[sig] = false;
  // A fault recurs when the instruction runs again; anything sent (abort,
  // kill) is sent again, to be delivered when this handler returns.
  const bool raised_by_the_instruction = sig != SIGABRT && info != nullptr && info->si_code > 0;
  if (!raised_by_the_instruction) raise(sig);
}

[[noreturn]] void OnTerminate() {
  RestoreNow();
  if (g.previous_terminate != nullptr) g.previous_terminate();
  std::abort();
}

void Replace(int sig, struct sigaction& action, bool keep_ignored) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  if (keep_ignored && old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) return;
  sigemptyset(&action.sa_mask);
  if (sigaction(sig, &action, &g.previous[sig]) == 0) g.replaced[sig] = true;
}

void Handle(int sig, void (*handler)(int), bool keep_ignored) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  Replace(sig, action, keep_ignored);
}

// Takes over a signal only when its disposition is the default one.
void HandleIfDefault(int sig, void (*handler)(int)) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
  Handle(sig, handler, false);
}

// Gives the calling thread an alternate signal stack unless it has one (a
// sanitizer's, or one from an earlier start).
void EnsureAlternateStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);
}

}  // namespace

void Install(const Terminal& terminal) {
  EnsureAlternateStack();
  g.terminal = terminal;
  g.stop_signal = 0;
  g.reset_length = 0;
  g.restored = false;
  for (const int sig : pc::StopSignals()) {
    if (sig == SIGALRM) continue;  // below
    if (Asks(sig)) {
      Handle(sig, OnStopSignal, true);
    } else {
      HandleIfDefault(sig, OnStopSignal);
    }
  }
  // Ignored, so that the write fails with EPIPE or EFBIG (a file past
  // `ulimit -f`) where it happens, and its caller reports it (a failed save
  // keeps the song).
  for (const int sig : pc::WriteFailureSignals())
    Handle(sig, SIG_IGN, false);
  for (const int sig : pc::FaultSignals()) {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    Replace(sig, action, false);
  }
  Handle(SIGWINCH, OnResize, false);
  Handle(SIGALRM, OnAlarm, false);
  Handle(SIGTSTP, SIG_IGN, true);
  g.previous_terminate = std::set_terminate(OnTerminate);
  g.installed = true;
}

void SetResetString(std::string_view reset) {
  const int next = 1 - g.reset_in_use.load();
  const std::size_t n = std::min(reset.size(), sizeof g.reset[next]);
  std::memcpy(g.reset[next], reset.data(), n);
  g.reset_length.store(0);  // a handler in between writes nothing rather than a mix
  g.reset_in_use.store(next);
  g.reset_length.store(n);
}

void Uninstall() {
  if (!g.installed.exchange(false)) return;
  alarm(0);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!g.replaced[sig]) continue;
    sigaction(sig, &g.previous[sig], nullptr);
    g.replaced[sig] = false;
  }
  std::set_terminate(g.previous_terminate);
}

void RestoreNow() {
  if (!g.installed.load() || g.restored.exchange(true)) return;
  if (g.terminal.output_fd >= 0)
    WriteAll(g.terminal.output_fd, g.reset[g.reset_in_use.load()], g.reset_length.load());
  if (g.terminal.input_fd >= 0) tcsetattr(g.terminal.input_fd, TCSANOW, &g.terminal.saved);
  if (g.terminal.capture != nullptr) g.terminal.capture->Stop();
}

int StopSignal() {
  return g.stop_signal;
}

void RaiseStopSignal() {
  const int sig = g.stop_signal;
  if (sig == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace host::guard
