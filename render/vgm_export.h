// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill vgm`'s work: the song's YM3812 writes as a VGM file that
// loops seamlessly.
//
// The intro is the first pass through the song (with the chip's start-up
// writes before it); the loop is the second pass. The player's state carries
// over passes, so the exporter checks that the looped pass makes the same
// writes, at the same times in the pass, as the pass after it would; when it
// does not, the loop starts at the first later pass that does. Times in the
// pass that differ by less than one VGM sample are the same: each pass
// starts at another fraction of a chip sample, so a write may land a chip
// sample (and a VGM sample) earlier or later in one pass than in another.
//
// Times: a write goes at the VGM time whose chip sample is the one the write
// took effect on (or the next that a VGM time reaches), and two writes that
// took effect on different chip samples never share a VGM time: a write
// that would fall on the time of the one before goes one step later (VGM
// players apply the writes of one instant before one sample, so a key-off
// and a key-on there would not restart the note).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/offline_renderer.h"
#include "render/progress.h"
#include "render/song_input.h"
#include "render/vgm_file.h"
#include "render/vgm_writer.h"

namespace render {

// One data write of a pass, as passes are compared.
struct PassWrite {
  std::uint8_t reg = 0;
  std::uint8_t value = 0;
  double offset = 0;  // machine time from the start of its pass, chip samples
};

// The same registers and values in the same order, at times in the pass
// less than one VGM sample apart.
bool SamePassWrites(std::span<const PassWrite> a, std::span<const PassWrite> b);

// Builds the commands from the writes as they are applied, pass by pass,
// and finds the loop.
class VgmLoopBuilder {
 public:
  // first_pass_time: the machine time the first pass starts at.
  VgmLoopBuilder(std::uint32_t clock_hz, double first_pass_time);

  // Writes the chip applied (index and data writes, in order) into the
  // current pass.
  void AddWrites(std::span<const AppliedWrite> writes);
  // Ends the current pass where the next one starts. True when the pass
  // before it and this one are the same: the loop is the pass before, the
  // file ends where this one started, and nothing more is to be added.
  bool EndPass(double next_pass_time);
  // For a file without a loop: the end, in chip samples.
  void EndAt(std::uint64_t chip_sample);

  int Passes() const { return pass_ - 1; }     // passes ended
  int LoopPass() const { return loop_pass_; }  // 0: none found
  std::uint64_t LoopSamples() const { return loop_samples_; }
  std::size_t LoopOffset() const { return loop_offset_; }
  std::uint64_t TotalSamples() const { return commands_.Now(); }
  std::span<const std::uint8_t> Commands() const { return commands_.Bytes(); }

 private:
  std::uint32_t clock_hz_;
  VgmCommandWriter commands_;
  int pass_ = 1;
  double pass_start_time_;
  std::vector<PassWrite> previous_;
  std::vector<PassWrite> current_;
  std::vector<std::size_t> pass_offsets_;  // [k]: where pass k + 1 starts
  std::vector<std::uint64_t> pass_times_;  // [k]: its VGM time
  std::uint8_t index_ = 0;
  std::int64_t last_sample_ = -1;
  std::uint64_t last_time_ = 0;
  int loop_pass_ = 0;
  std::uint64_t loop_samples_ = 0;
  std::size_t loop_offset_ = 0;
};

struct VgmExportSettings {
  bool loop = true;
  double tail_seconds = 2;  // without a loop: after the pass, every note released
  int last_loop_pass = 8;   // the latest pass a loop may start at
};

struct VgmExportResult {
  WrittenFile file;
  int loop_pass = 0;  // 0: no loop
  double loop_seconds = 0;
  std::string notice;  // what the command line should say about the loop
};

// Exports the song of `input` to `path` (through a temporary, renamed into
// place when complete).
VgmExportResult ExportSongToVgm(const RenderInput& input, const std::string& path,
                                const VgmExportSettings& settings, const Progress& progress = {});

}  // namespace render
