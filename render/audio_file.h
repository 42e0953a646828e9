// SPDX-License-Identifier: GPL-2.0-or-later
// Writes mono audio to a file through libsndfile, by way of an OutputFile:
// the target appears only when Commit() has written it whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/output_file.h"
#include "render/render_error.h"

struct sf_private_tag;

namespace render {

// Refusals of the audio writer (an unknown type, a format the type cannot
// hold, a failed write); the message names the file.
class AudioFileError : public RenderError {
 public:
  using RenderError::RenderError;
};

enum class SampleFormat { kPcm16, kPcm24, kFloat };

// "pcm16", "pcm24", "float"; nullopt for anything else.
std::optional<SampleFormat> ParseSampleFormat(std::string_view name);

class AudioFileWriter {
 public:
  // The type follows the extension, in any case: .wav, .flac, .ogg
  // (Vorbis), .aif/.aiff. `format` is the sample format; none gives 16-bit
  // PCM (Vorbis for .ogg, which takes no other). A WAV whose `frames` pass
  // the 4 GiB that its header can count is written as RF64 (the WAV of that
  // size); more than a plain WAV or an AIFF can count fails with a message
  // instead of wrapping the header's sizes. Throws AudioFileError for an
  // unknown type or a format the type cannot hold, before anything is
  // created, and when the temporary cannot be created.
  AudioFileWriter(std::string path, int rate_hz, std::optional<SampleFormat> format = std::nullopt,
                  std::uint64_t frames = 0);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  void Write(std::span<const std::int16_t> samples);
  // Full scale is 1.0 (32,768 in 16 bits); PCM is rounded and clipped.
  void Write(std::span<const float> samples);
  // Finishes the file and renames it into place; returns its size in bytes.
  std::uint64_t Commit();

  const std::string& path() const { return out_.path(); }

 private:
  [[noreturn]] void Fail(const std::string& what);
  void CountData(std::size_t frames);
  // Writes the converted samples that wait.
  void Flush();
  void Close();

  // Converted 16- and 24-bit samples wait in shorts_ and ints_ until this
  // many are there: the file then takes few, large writes, each of which
  // costs the system far more than its bytes do.
  static constexpr std::size_t kFlushFrames = 65'536;

  int format_;  // the libsndfile format: checked before the temporary is made
  OutputFile out_;
  sf_private_tag* file_ = nullptr;
  std::uint64_t data_bytes_ = 0;
  std::uint64_t max_data_bytes_ = 0;  // 0: no limit
  int bytes_per_sample_ = 2;
  std::vector<short> shorts_;
  std::vector<int> ints_;
};

}  // namespace render
