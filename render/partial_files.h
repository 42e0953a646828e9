// SPDX-License-Identifier: GPL-2.0-or-later
// The temporaries of the outputs being written, known to the signal
// handlers: a render ended by any signal that ends a process (the list of
// platform/stop_signals.h, and the program's own faults) removes them before
// the process ends by that signal, so that no half-written file stays
// behind.
#pragma once

#include <signal.h>

#include <string>

namespace render {

// Holds the stop and fault signals back for its scope: a temporary created
// under it is registered before a signal can end the process.
class HoldCleanupSignals {
 public:
  HoldCleanupSignals();
  ~HoldCleanupSignals();
  HoldCleanupSignals(const HoldCleanupSignals&) = delete;
  HoldCleanupSignals& operator=(const HoldCleanupSignals&) = delete;

 private:
  sigset_t old_;
};

// Remembers a temporary; throws RenderError when too many are open at once.
void RegisterPartialFile(const std::string& path);
// Forgets it (after it was renamed into place or removed).
void ForgetPartialFile(const std::string& path);

// Installs handlers for every stop signal (pc::StopSignals, but one that is
// ignored already) and every fault (pc::FaultSignals) that remove every
// registered temporary and then let the signal end the process as it would
// have (its default action, or the handler there was before, such as a
// sanitizer's); ignores SIGPIPE and SIGXFSZ, so that a write to a closed
// pipe or past the file size limit fails with its reason and is reported;
// and lowers a CPU time limit's soft value below its hard one, so that
// SIGXCPU comes before SIGKILL.
void InstallPartialFileCleanup();

}  // namespace render
