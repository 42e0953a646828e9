// SPDX-License-Identifier: GPL-2.0-or-later
// Songs for the export tests, as the renders take them: a RenderInput whose
// install puts the song into the song globals (as a file's reader would),
// and audio files read back through libsndfile.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/cell_names.h"
#include "engine/song.h"
#include "render/song_input.h"

namespace render_test {

inline render::RenderInput SongInput(std::function<void()> install) {
  render::RenderInput input;
  input.kind = render::InputKind::kSong;
  input.path = "test-song";
  input.install_song = std::move(install);
  return input;
}

// Instant attack, full level while held, instant release: a pure sine on
// the carrier that stops at its key-off.
inline VoiceRecord GatedSine() {
  VoiceRecord v = Silence;
  v.name = "Gated     ";
  v.registers = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00};
  return v;
}

struct Audio {
  int rate = 0;
  int format = 0;
  std::vector<float> samples;  // full scale 1.0
};

inline Audio ReadAudio(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  Audio audio{info.samplerate, info.format,
              std::vector<float>(static_cast<std::size_t>(info.frames))};
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  sf_read_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  return audio;
}

}  // namespace render_test
