#include "render/audio_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace render {
namespace {

int FormatForPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                        ? std::string()
                        : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  if (ext == "aif" || ext == "aiff") return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  throw AudioFileError(path + ": unknown audio file type (use .wav, .flac or .aiff)");
}

}  // namespace

AudioFileWriter::AudioFileWriter(std::string path, int rate_hz) : path_(std::move(path)) {
  SF_INFO info{};
  info.samplerate = rate_hz;
  info.channels = 1;
  info.format = FormatForPath(path_);
  if (sf_format_check(&info) == 0) {
    throw AudioFileError(path_ + ": this audio format cannot be written at " +
                         std::to_string(rate_hz) + " Hz");
  }
  std::vector<char> name(path_.begin(), path_.end());
  const std::string suffix = ".partial-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw AudioFileError(path_ + ": cannot create: " + std::strerror(errno));
  temp_path_ = name.data();
  // mkstemp creates the file private; give it the mode a new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (file_ == nullptr) {
    const std::string reason = sf_strerror(nullptr);
    close(fd);
    Discard();
    throw AudioFileError(path_ + ": cannot write: " + reason);
  }
}

AudioFileWriter::~AudioFileWriter() {
  Discard();
}

void AudioFileWriter::Discard() {
  if (file_ != nullptr) {
    sf_close(file_);
    file_ = nullptr;
  }
  if (!temp_path_.empty()) {
    std::remove(temp_path_.c_str());
    temp_path_.clear();
  }
}

void AudioFileWriter::Fail(const std::string& what) {
  const std::string message = path_ + ": " + what;
  Discard();
  throw AudioFileError(message);
}

void AudioFileWriter::Write(std::span<const std::int16_t> samples) {
  if (file_ == nullptr) Fail("write after the file was closed");
  const auto count = static_cast<sf_count_t>(samples.size());
  if (sf_write_short(file_, samples.data(), count) != count) {
    Fail(std::string("cannot write: ") + sf_strerror(file_));
  }
}

void AudioFileWriter::Commit() {
  if (file_ == nullptr) Fail("commit after the file was closed");
  const int status = sf_close(file_);
  file_ = nullptr;
  if (status != 0) Fail(std::string("cannot finish: ") + sf_error_number(status));
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    Fail(std::string("cannot rename the finished file into place: ") + std::strerror(errno));
  }
  temp_path_.clear();
}

}  // namespace render
