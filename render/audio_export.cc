// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/audio_export.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace render {
namespace {

constexpr float kInt16FullScale = 32768.0f;
// A keyed operator at full attenuation still gives -1 (the sign of a zero
// output): a channel that never gets beyond it never sounds.
constexpr std::int16_t kChipFloor = 1;

bool IsNative(int rate_hz, double chip_rate_hz) {
  return std::lround(chip_rate_hz) == rate_hz;
}

std::uint64_t FramesAt(int rate_hz, double chip_rate_hz, std::uint64_t chip_samples) {
  if (IsNative(rate_hz, chip_rate_hz)) return chip_samples;
  return static_cast<std::uint64_t>(
      std::llround(static_cast<double>(chip_samples) * rate_hz / chip_rate_hz));
}

}  // namespace

AudioExport::AudioExport(std::string path, const AudioExportSettings& settings, double chip_rate_hz,
                         std::uint64_t chip_samples)
    : frames_total_(FramesAt(settings.rate_hz, chip_rate_hz, chip_samples)),
      writer_(std::move(path), settings.rate_hz, settings.format, frames_total_),
      rate_hz_(settings.rate_hz),
      chip_total_(chip_samples) {
  // A 16-bit file (the default of every type) needs no more than a 16-bit
  // exact filter, which costs half the time of the deeper one.
  const bool deep =
      settings.format == SampleFormat::kPcm24 || settings.format == SampleFormat::kFloat;
  if (!IsNative(settings.rate_hz, chip_rate_hz)) {
    resampler_.emplace(chip_rate_hz, settings.rate_hz,
                       deep ? Resampler::Precision::k20Bits : Resampler::Precision::k16Bits);
  }
  fade_frames_ = std::min<std::uint64_t>(
      frames_total_,
      static_cast<std::uint64_t>(std::llround(settings.fade_seconds * settings.rate_hz)));
  fade_start_ = frames_total_ - fade_frames_;
}

void AudioExport::Push(std::span<const std::int16_t> chip) {
  chip = chip.first(
      static_cast<std::size_t>(std::min<std::uint64_t>(chip.size(), chip_total_ - chip_pushed_)));
  chip_pushed_ += chip.size();
  chip_block_.resize(chip.size());
  // Locals only, so that the loop runs in vector instructions.
  const std::int16_t* in = chip.data();
  float* out = chip_block_.data();
  int loud = 0;
  for (std::size_t i = 0; i < chip.size(); ++i) {
    loud |= static_cast<int>(in[i] > kChipFloor) | static_cast<int>(in[i] < -kChipFloor);
    out[i] = static_cast<float>(in[i]) * (1.0f / kInt16FullScale);
  }
  if (loud != 0) silent_ = false;
  if (!resampler_) {
    Emit(chip_block_);
    return;
  }
  resampled_.clear();
  resampler_->Process(chip_block_, resampled_);
  Emit(resampled_);
}

// Fades and measures the block in place, then writes what the length takes.
void AudioExport::Emit(std::vector<float>& block) {
  const auto n = static_cast<std::size_t>(
      std::min<std::uint64_t>(block.size(), frames_total_ - frames_written_));
  if (n == 0) return;
  float* data = block.data();
  const std::uint64_t end = frames_written_ + n;
  if (end > fade_start_) {
    for (std::uint64_t frame = std::max(frames_written_, fade_start_); frame < end; ++frame) {
      data[frame - frames_written_] *=
          static_cast<float>(double(frames_total_ - frame) / double(fade_frames_));
    }
  }
  // The largest magnitude by the bits: positive floats order as their
  // patterns do, and an integer maximum is a loop the compiler vectorises.
  std::uint32_t peak = std::bit_cast<std::uint32_t>(peak_);
  for (std::size_t i = 0; i < n; ++i)
    peak = std::max(peak, std::bit_cast<std::uint32_t>(data[i]) & 0x7FFF'FFFFu);
  peak_ = std::bit_cast<float>(peak);
  writer_.Write(std::span<const float>(data, n));
  frames_written_ += n;
}

void AudioExport::Finish() {
  if (resampler_) {
    resampled_.clear();
    resampler_->Finish(resampled_);
    Emit(resampled_);
  }
  // The resampler's output may fall a frame or two short of the length.
  while (frames_written_ < frames_total_) {
    resampled_.assign(4096, 0.0f);
    Emit(resampled_);
  }
}

std::uint64_t AudioExport::Commit() {
  return writer_.Commit();
}

}  // namespace render
