// Writes 16-bit mono audio to a file through libsndfile. The samples go to
// a temporary file beside the target, which Commit() renames over it; a
// writer destroyed without Commit() removes its temporary, so a failed
// render never leaves a partial file or destroys an existing one.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

struct sf_private_tag;

namespace render {

class AudioFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioFileWriter {
 public:
  // The format follows the extension: .wav, .flac, .aif/.aiff. Throws
  // AudioFileError when it is unknown or the temporary cannot be created.
  AudioFileWriter(std::string path, int rate_hz);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  void Write(std::span<const std::int16_t> samples);
  void Commit();

 private:
  [[noreturn]] void Fail(const std::string& what);
  void Discard();

  std::string path_;
  std::string temp_path_;
  sf_private_tag* file_ = nullptr;
};

}  // namespace render
