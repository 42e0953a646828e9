#include "app/audio_setup.h"

#include <string>

namespace app {

std::unique_ptr<host::AudioOutput> OpenAudio(const EditorOptions& options, std::FILE* messages) {
  std::string why_not = "--no-audio";
  std::unique_ptr<host::AudioOutput> audio;
  if (!options.no_audio) audio = host::AudioOutput::Open(host::AudioSettings{}, &why_not);
  if (!audio)
    std::fprintf(messages, "quavermill: no audio (%s); running silently\n", why_not.c_str());
  return audio;
}

}  // namespace app
