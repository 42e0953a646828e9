// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "render/wav_float_header.h"

namespace render {
namespace {

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

const char* FormatName(SampleFormat f) {
  switch (f) {
    case SampleFormat::kPcm16:
      return "pcm16";
    case SampleFormat::kPcm24:
      return "pcm24";
    case SampleFormat::kFloat:
      return "float";
  }
  return "?";
}

int Subtype(SampleFormat f) {
  switch (f) {
    case SampleFormat::kPcm16:
      return SF_FORMAT_PCM_16;
    case SampleFormat::kPcm24:
      return SF_FORMAT_PCM_24;
    case SampleFormat::kFloat:
      return SF_FORMAT_FLOAT;
  }
  return SF_FORMAT_PCM_16;
}

// WAV and AIFF count their sizes in 32 bits; room is left for the chunks
// before and around the samples.
constexpr std::uint64_t kMaxDataBytes32 = 0xFFFF'FFFFull - 4096;

int BytesPerSample(std::optional<SampleFormat> format) {
  switch (format.value_or(SampleFormat::kPcm16)) {
    case SampleFormat::kPcm16:
      return 2;
    case SampleFormat::kPcm24:
      return 3;
    case SampleFormat::kFloat:
      return 4;
  }
  return 2;
}

// v rounded half away from zero and clipped to -(max + 1)..max; exact for
// the chip's 16-bit samples, and a loop the compiler can vectorise.
int Rounded(float v, float max) {
  v = std::clamp(v, -max - 1, max);
  return static_cast<int>(v + (v < 0 ? -0.5f : 0.5f));
}

// A 16-bit sample: v (full scale 32,768) clipped, then rounded to the
// nearest whole number (ties to even) by adding and taking away 1.5 x 2^23,
// which leaves no bits below the point of a float that small: exact for the
// chip's samples, and a loop the compiler turns into vector instructions,
// where a conversion with its own rounding rule stays scalar.
float Rounded16(float v) {
  constexpr float kRounder = 12'582'912.0f;
  v = v < -32'768.0f ? -32'768.0f : v;
  v = v > 32'767.0f ? 32'767.0f : v;
  return (v + kRounder) - kRounder;
}

}  // namespace

std::optional<SampleFormat> ParseSampleFormat(std::string_view name) {
  if (name == "pcm16") return SampleFormat::kPcm16;
  if (name == "pcm24") return SampleFormat::kPcm24;
  if (name == "float") return SampleFormat::kFloat;
  return std::nullopt;
}

namespace {

int FileFormat(const std::string& path, std::optional<SampleFormat> format, int rate_hz,
               std::uint64_t frames) {
  const std::string ext = LowerExtension(path);
  const SampleFormat sample = format.value_or(SampleFormat::kPcm16);
  int major = 0;
  if (ext == "wav") {
    const bool large =
        frames * static_cast<std::uint64_t>(BytesPerSample(format)) > kMaxDataBytes32;
    major = large ? SF_FORMAT_RF64 : SF_FORMAT_WAV;
  } else if (ext == "flac") {
    major = SF_FORMAT_FLAC;
  } else if (ext == "aif" || ext == "aiff") {
    major = SF_FORMAT_AIFF;
  } else if (ext == "ogg") {
    if (format) {
      throw AudioFileError(path +
                           ": --format does not apply to .ogg (Vorbis has no sample format)");
    }
  } else {
    throw AudioFileError(path + ": unknown audio file type (use .wav, .flac, .ogg or .aiff)");
  }
  const int file_format =
      major == 0 ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (major | Subtype(sample));
  SF_INFO info{};
  info.samplerate = rate_hz;
  info.channels = 1;
  info.format = file_format;
  if (sf_format_check(&info) == 0) {
    throw AudioFileError(path + ": ." + ext + " cannot hold " + FormatName(sample) +
                         " samples at " + std::to_string(rate_hz) + " Hz");
  }
  return file_format;
}

}  // namespace

AudioFileWriter::AudioFileWriter(std::string path, int rate_hz, std::optional<SampleFormat> format,
                                 std::uint64_t frames)
    : format_(FileFormat(path, format, rate_hz, frames)), out_(std::move(path)) {
  bytes_per_sample_ = BytesPerSample(format);
  const int type = format_ & SF_FORMAT_TYPEMASK;
  if (type == SF_FORMAT_WAV || type == SF_FORMAT_AIFF) max_data_bytes_ = kMaxDataBytes32;
  SF_INFO info{};
  info.samplerate = rate_hz;
  info.channels = 1;
  info.format = format_;
  file_ = sf_open_fd(out_.fd(), SFM_WRITE, &info, SF_FALSE);
  if (file_ == nullptr) Fail(std::string("cannot write: ") + sf_strerror(nullptr));
}

AudioFileWriter::~AudioFileWriter() {
  Close();
}

void AudioFileWriter::Close() {
  if (file_ != nullptr) {
    sf_close(file_);
    file_ = nullptr;
  }
}

void AudioFileWriter::Fail(const std::string& what) {
  Close();
  out_.Discard();
  throw AudioFileError(out_.path() + ": " + what);
}

void AudioFileWriter::CountData(std::size_t frames) {
  data_bytes_ += frames * static_cast<std::uint64_t>(bytes_per_sample_);
  if (max_data_bytes_ != 0 && data_bytes_ > max_data_bytes_) {
    Fail((format_ & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF
             ? "too long for AIFF, which counts at most 4 GiB of samples; use .wav (written as "
               "RF64 when that long) or .flac"
             : "too long for a WAV header, which counts at most 4 GiB of samples: the length "
               "must be known to write RF64 (or use .flac)");
  }
}

void AudioFileWriter::Write(std::span<const std::int16_t> samples) {
  if (file_ == nullptr) Fail("write after the file was closed");
  CountData(samples.size());
  if ((format_ & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
    shorts_.insert(shorts_.end(), samples.begin(), samples.end());
    if (shorts_.size() >= kFlushFrames) Flush();
    return;
  }
  Flush();
  const auto count = static_cast<sf_count_t>(samples.size());
  if (sf_write_short(file_, samples.data(), count) != count) {
    Fail(std::string("cannot write: ") + sf_strerror(file_));
  }
}

void AudioFileWriter::Write(std::span<const float> samples) {
  if (file_ == nullptr) Fail("write after the file was closed");
  CountData(samples.size());
  const std::size_t n = samples.size();
  switch (format_ & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16: {
      const std::size_t at = shorts_.size();
      shorts_.resize(at + n);
      short* out = shorts_.data() + at;
      for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<short>(Rounded16(samples[i] * 32768.0f));
      if (shorts_.size() >= kFlushFrames) Flush();
      return;
    }
    case SF_FORMAT_PCM_24: {
      // libsndfile takes the top 24 of 32 bits.
      const std::size_t at = ints_.size();
      ints_.resize(at + n);
      int* out = ints_.data() + at;
      for (std::size_t i = 0; i < n; ++i)
        out[i] = Rounded(samples[i] * 8'388'608.0f, 8'388'607.0f) * 256;
      if (ints_.size() >= kFlushFrames) Flush();
      return;
    }
    default: {
      const auto count = static_cast<sf_count_t>(n);
      if (sf_write_float(file_, samples.data(), count) != count)
        Fail(std::string("cannot write: ") + sf_strerror(file_));
      return;
    }
  }
}

void AudioFileWriter::Flush() {
  const auto count_shorts = static_cast<sf_count_t>(shorts_.size());
  if (count_shorts > 0 && sf_write_short(file_, shorts_.data(), count_shorts) != count_shorts)
    Fail(std::string("cannot write: ") + sf_strerror(file_));
  shorts_.clear();
  const auto count_ints = static_cast<sf_count_t>(ints_.size());
  if (count_ints > 0 && sf_write_int(file_, ints_.data(), count_ints) != count_ints)
    Fail(std::string("cannot write: ") + sf_strerror(file_));
  ints_.clear();
}

std::uint64_t AudioFileWriter::Commit() {
  if (file_ == nullptr) Fail("commit after the file was closed");
  Flush();
  const int status = sf_close(file_);
  file_ = nullptr;
  if (status != 0) Fail(std::string("cannot finish: ") + sf_error_number(status));
  if (format_ == (SF_FORMAT_WAV | SF_FORMAT_FLOAT)) {
    try {
      GiveFloatFmtItsCbSize(out_.fd());
    } catch (const RenderError& e) {
      Fail(e.what());
    }
  }
  return out_.Commit();
}

}  // namespace render
