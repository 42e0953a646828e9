// SPDX-License-Identifier: GPL-2.0-or-later
// The stop path of both hosts: stop signals ask the host to stop the program
// normally, and on the paths where the host's own shutdown cannot run (fatal
// signals, std::terminate, stop signals that the program does not answer in
// time) the terminal is given back. The window host has no terminal to give
// back and installs it with none.
//
//   SIGINT, SIGTERM, SIGHUP,  ask the host to stop the program (a byte on the
//   SIGQUIT, SIGUSR1, SIGUSR2, wake pipe; StopSignal() for a host that polls
//   SIGALRM, SIGXCPU,         it); the program ends at its next key
//   SIGVTALRM, SIGPROF,       read and the host stops normally.
//   SIGPWR, SIGSTKFLT, SIGIO, More stop signals change nothing. If it has
//   SIGRTMIN..SIGRTMAX        not ended after a grace time (an alarm):
//   (every signal whose       restore, then die of the first signal.
//   default action ends the
//   process, but the faults)
//   SIGSEGV, SIGBUS, SIGFPE,  restore, then the previous handler or the
//   SIGILL, SIGABRT, SIGTRAP, default action (a core dump, a sanitizer's
//   SIGSYS                    report).
//   std::terminate            restore, then the previous terminate handler.
//   SIGPIPE, SIGXFSZ          ignored: the write fails instead (EPIPE, EFBIG)
//                             and its caller reports it.
//   SIGWINCH                  a byte on the wake pipe.
//   SIGTSTP                   ignored: in raw mode Ctrl-Z is the code 26,
//                             and a stop from outside would leave the
//                             terminal raw behind the shell.
// A signal that was ignored when the host started (nohup) stays ignored; of
// the other ending signals, one that another part of the process handles (a
// profiler's SIGPROF) stays that part's.
//
// The restore in a handler uses only async-signal-safe calls: it writes a
// reset string prepared at start-up and puts back the saved termios.
#pragma once

#include <termios.h>

#include <string_view>

namespace host {

class StderrCapture;

namespace guard {

// Bytes the handlers write to the wake pipe.
inline constexpr char kWakeResize = 'w';
inline constexpr char kWakeStop = 's';

// What the emergency restore gives back; -1 for both fds: no terminal.
struct Terminal {
  int input_fd = 0;
  int output_fd = 1;
  termios saved{};
  StderrCapture* capture = nullptr;  // put back on an emergency restore
  int wake_fd = -1;                  // the write end of the host's wake pipe, or -1
};
inline constexpr Terminal kNoTerminal = {-1, -1, {}, nullptr, -1};

// Installs the handlers. Call before curses starts, so that curses installs
// none of its own.
void Install(const Terminal& terminal);
// The bytes that undo what curses did to the terminal, for the emergency
// restore; set once curses has read terminfo.
void SetResetString(std::string_view reset);
// Puts back the handlers found at Install and cancels a pending grace alarm.
void Uninstall();

// Restores the terminal now, once: async-signal-safe.
void RestoreNow();
// The stop signal that arrived, or 0.
int StopSignal();
// Ends the process by the stop signal, if one arrived (default action).
void RaiseStopSignal();

}  // namespace guard
}  // namespace host
