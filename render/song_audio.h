// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill render`'s work on a song: the song played from pattern 0 for
// a defined length, then its notes released and a tail rendered, into an
// audio file, and with stems one file per channel beside it.
#pragma once

#include <string>
#include <vector>

#include "render/audio_export.h"
#include "render/progress.h"
#include "render/song_input.h"
#include "render/vgm_file.h"

namespace render {

struct SongAudioSettings {
  AudioExportSettings output;
  int passes = 1;           // whole passes through the song...
  double seconds = 0;       // ...or, when above 0, this long (up to the next tick)
  double tail_seconds = 2;  // after the song, every note released
  bool stems = false;       // also one file per channel that sounds
};

// PATH with "-chN" before its extension: song.wav, 1 -> song-ch1.wav.
std::string StemPath(const std::string& path, int channel);

// Renders the song of `input` into `path` (the mix) and, with stems, into
// StemPath(path, c) for each channel c that sounds, channel c alone as it
// sounds in the mix. All files are written under temporary names and
// renamed into place together at the end; nothing is left on failure.
// Returns the files written, the mix first.
std::vector<WrittenFile> RenderSongToAudio(const RenderInput& input, const std::string& path,
                                           const SongAudioSettings& settings,
                                           const Progress& progress = {});

}  // namespace render
