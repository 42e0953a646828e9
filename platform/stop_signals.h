// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that end a process by their default action and come from
// outside it: a kill, the terminal going away, a timer, a CPU time limit.
// Whatever the program keeps outside its memory (a half-written file, the
// terminal's modes, an unsaved song) is put right on each of them before
// the process ends by the same signal, so each program that has such state
// catches exactly this list (the editor's rescue, the render's temporaries).
//
// Not in it: SIGKILL and SIGSTOP (they cannot be caught); the faults of the
// program itself (FaultSignals); SIGPIPE and SIGXFSZ, which a program
// ignores so that the write fails where it happens (WriteFailureSignals);
// SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, which do
// not end a process by default.
//
// A CPU time limit whose soft and hard values are the same (`ulimit -t N`)
// ends the process by SIGKILL where SIGXCPU was due: LeaveRoomBeforeCpuKill
// lowers the soft limit a second, so that SIGXCPU comes first.
#pragma once

#include <signal.h>

#include <span>

namespace pc {

// SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT and SIGRTMIN..SIGRTMAX.
std::span<const int> StopSignals();
// Raised by a fault of the program: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGSYS, and SIGABRT (abort()).
std::span<const int> FaultSignals();
// SIGPIPE, SIGXFSZ.
std::span<const int> WriteFailureSignals();

// The signals of a list as a set, for sigprocmask and sa_mask.
sigset_t SignalSet(std::span<const int> signals);

// When the CPU time limit's soft value is its hard one, sets the soft value
// a second lower (to at least 1 s), so that SIGXCPU arrives before SIGKILL.
void LeaveRoomBeforeCpuKill();

}  // namespace pc
