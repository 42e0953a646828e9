// SPDX-License-Identifier: GPL-2.0-or-later
// One audio file of a render: the chip's samples go in as they are made;
// they are resampled to the file's rate (unless it is the chip's own),
// faded out over the last seconds, cut or padded to the exact length and
// written block by block, so the memory taken does not grow with the length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/audio_file.h"
#include "render/resampler.h"

namespace render {

struct AudioExportSettings {
  int rate_hz = 44'100;
  std::optional<SampleFormat> format;  // none: the type's default
  double fade_seconds = 0;             // over the end of the file; 0: none
};

class AudioExport {
 public:
  // chip_samples: the whole render's length at chip_rate_hz. At a rate that
  // rounds to the chip's, the chip's samples are written as they are.
  AudioExport(std::string path, const AudioExportSettings& settings, double chip_rate_hz,
              std::uint64_t chip_samples);

  // The next chip samples; any past the length are dropped.
  void Push(std::span<const std::int16_t> chip);
  // The resampler's tail and the padding to the exact length; then the file
  // waits for Commit().
  void Finish();
  // Renames the finished file into place; returns its size in bytes.
  std::uint64_t Commit();

  const std::string& path() const { return writer_.path(); }
  // No chip sample pushed so far went beyond the chip's floor of one step
  // from 0: nothing sounded.
  bool Silent() const { return silent_; }
  std::uint64_t Frames() const { return frames_total_; }
  double Seconds() const { return double(frames_total_) / rate_hz_; }
  // The largest magnitude written, full scale 1.0.
  float Peak() const { return peak_; }

 private:
  void Emit(std::vector<float>& block);

  std::uint64_t frames_total_;
  AudioFileWriter writer_;
  int rate_hz_;
  std::optional<Resampler> resampler_;
  std::uint64_t chip_total_;
  std::uint64_t chip_pushed_ = 0;
  std::uint64_t frames_written_ = 0;
  std::uint64_t fade_start_;
  std::uint64_t fade_frames_;
  bool silent_ = true;
  float peak_ = 0;
  std::vector<float> chip_block_;
  std::vector<float> resampled_;
};

}  // namespace render
