// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/audio_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace app {
namespace {

// The audio libraries write their own diagnostics to standard error while
// they look for a device (ALSA's "cannot find card" lines on a machine without
// one). The reason that matters comes back in why_not; the rest is dropped.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

std::unique_ptr<host::AudioDevice> OpenAudio(const EditorOptions& options, std::FILE* messages) {
  std::string why_not;
  std::unique_ptr<host::AudioDevice> audio;
  if (!options.no_audio) {
    QuietStandardError while_the_device_is_opened;
    audio = host::AudioDevice::Open(host::AudioSettings{}, &why_not);
  }
  // Silence the user asked for goes without saying.
  if (!audio && !options.no_audio)
    std::fprintf(messages, "quavermill: no audio (%s); running silently\n", why_not.c_str());
  return audio;
}

}  // namespace app
