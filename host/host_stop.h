// SPDX-License-Identifier: GPL-2.0-or-later
// How a host stops the program from outside, the same for every host: the
// program's next key read ends its run (pc::RequestStop), it shuts down
// normally, and its restore actions (the rescue of an unsaved song) can ask
// whether it was stopped so rather than quit.
//
// From outside means: a stop signal (stop_guard.h), or the host lost what
// showed the program: the terminal went away, the window was closed or its
// display connection was lost.
#pragma once

#include <mutex>

namespace host {

// Makes stop() one of the program's restore actions for this start of a
// host: the action takes `mutex` and stops only while `generation` is still
// the one this call gives it (a later start makes the old action do nothing).
void AddStopToRestoreActions(std::mutex& mutex, unsigned& generation, void (*stop)());

// Stops the program; any thread. Remembered until the next ForgetHostStop.
void StopProgramFromHost();
// A host's start: no stop yet.
void ForgetHostStop();

// Whether the host stopped the program: a stop signal arrived or the host
// lost its terminal or window. True from the moment the program is asked to
// stop, so a restore action can tell a stop from a quit; it stays so after
// the host stops, until the next start.
bool StoppedFromOutside();

// After the host is stopped and everything else is restored: when a stop
// signal (SIGINT, SIGTERM, SIGHUP) ended the program, ends the process by
// that signal, as the parent expects. Returns otherwise.
void ExitIfStoppedBySignal();

}  // namespace host
