// SPDX-License-Identifier: GPL-2.0-or-later
// Writing VGM 1.51 files of YM3812 writes: the commands with their waits,
// the 128-byte header and the GD3 tag.
//
// Header fields written: "Vgm " ident, end-of-file offset at 04h (relative
// to 04h), version 151h at 08h, GD3 offset at 14h (relative), total samples
// at 18h, loop offset at 1Ch (relative; 0 without a loop), loop samples at
// 20h, data offset at 34h (relative: the data starts at 80h), and the
// YM3812 clock at 50h; every other field 0. Commands: 5Ah aa dd for a
// write; 61h nnnn, 62h (735), 63h (882) and 7nh (n + 1) for waits; 66h at
// the end, then the tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace render {

// The first 44,100 Hz time whose chip sample (ChipSampleAt) is the given
// one or the next that a VGM time reaches: a write there plays on its own
// sample or at most one chip sample late.
std::uint64_t VgmTimeOfChipSample(std::uint64_t chip_sample, std::uint32_t clock_hz);

// The command part of a file, as it grows.
class VgmCommandWriter {
 public:
  // A write at `time`, which is no earlier than Now().
  void Write(std::uint64_t time, std::uint8_t reg, std::uint8_t value);
  // Waits up to `time` (nothing when it is not later than Now()).
  void WaitUntil(std::uint64_t time);
  std::uint64_t Now() const { return now_; }
  std::size_t Size() const { return bytes_.size(); }
  // Back to an earlier point: the size and time it had there.
  void Truncate(std::size_t size, std::uint64_t now);
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t now_ = 0;
};

struct VgmFileFields {
  std::uint32_t clock_hz = 3'579'545;
  std::uint64_t total_samples = 0;
  bool loop = false;
  std::size_t loop_command_offset = 0;  // where the loop starts in the commands
  std::uint64_t loop_samples = 0;
  std::u16string title;   // GD3: track name
  std::u16string author;  // GD3: author
};

// The whole file: header, commands and 66h, GD3 tag. Throws RenderError
// when the length does not fit the header's 32-bit count of samples.
std::vector<std::uint8_t> BuildVgmFile(std::span<const std::uint8_t> commands,
                                       const VgmFileFields& fields);

}  // namespace render
