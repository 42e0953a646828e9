// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill render`'s work on a register log: a VGM file in, an audio
// file out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/audio_export.h"
#include "render/progress.h"
#include "render/render_error.h"
#include "render/song_input.h"

namespace render {

// A file an export wrote, for the command line's summary.
struct WrittenFile {
  std::string path;
  double seconds = 0;
  float peak = 0;  // full scale 1.0
  std::uint64_t bytes = 0;
};

// The whole file, read as `render` reads a VGM: a regular file, no larger
// than a VGM can be. Throws RenderError when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Renders the checked YM3812 log of `input` (kind kVgmLog) through the chip
// into `audio_path`. At the chip's own rate (49,716 Hz for the usual clock)
// the chip's samples are written as they are; any other rate is resampled.
// Nothing is left at audio_path on failure.
WrittenFile RenderVgmToAudio(const RenderInput& input, const std::string& audio_path,
                             const AudioExportSettings& settings, const Progress& progress = {});

}  // namespace render
