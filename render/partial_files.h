// The temporaries of the outputs being written, known to the signal
// handlers: a render ended by SIGINT, SIGTERM or SIGHUP removes them before
// the process ends, so that no half-written file stays behind.
#pragma once

#include <signal.h>

#include <string>

namespace render {

// Holds SIGINT, SIGTERM and SIGHUP back for its scope: a temporary that is
// created under it is registered before a signal can end the process.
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

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every
// registered temporary and then end the process by the same signal, with its
// default action; and ignores SIGXFSZ, so that a write past the file size
// limit fails with "File too large" and is reported instead of killing the
// process with a partial file.
void InstallPartialFileCleanup();

}  // namespace render
