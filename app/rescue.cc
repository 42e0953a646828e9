// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/rescue.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/machine_lock.h"

namespace app {
namespace {

RescueHooks hooks_in_force;

// Names tried in one second before giving up.
constexpr int kMaxAttempts = 100;

std::string Reason(int error) {
  return std::strerror(error);
}

// mkdir -p, each missing directory private to the user (as the XDG base
// directories ask); 0 or the errno of the step that failed.
int MakeDirectories(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return errno;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// 0 or the errno of the failed write.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return 0;
}

RescueResult Failed(const std::filesystem::path& where, int error) {
  return {RescueResult::Outcome::kFailed, where, Reason(error)};
}

// "rescued-YYYYMMDD-HHMMSS.QVM" or "...-N.QVM" (RescueFileName): the time and
// the attempt, which order the files; nullopt for any other name.
std::optional<std::pair<std::string, int>> RescueFileOrder(const std::string& name) {
  constexpr std::string_view kPrefix = "rescued-", kSuffix = ".QVM";
  constexpr std::size_t kStamp = 15;  // YYYYMMDD-HHMMSS
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  const std::string stamp = name.substr(kPrefix.size(), kStamp);
  if (stamp.size() != kStamp || stamp[8] != '-') return std::nullopt;
  for (std::size_t i = 0; i < kStamp; ++i) {
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(stamp[i]))) return std::nullopt;
  }
  std::string attempt = name.substr(kPrefix.size() + kStamp);
  attempt.resize(attempt.size() - kSuffix.size());
  if (attempt.empty()) return std::pair(stamp, 1);
  if (attempt.size() < 2 || attempt.size() > 4 || attempt[0] != '-') return std::nullopt;
  for (std::size_t i = 1; i < attempt.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(attempt[i]))) return std::nullopt;
  }
  return std::pair(stamp, std::atoi(attempt.c_str() + 1));
}

// Keeps the newest rescue files and the one just written.
void RemoveOldRescueFiles(const std::filesystem::path& dir, const std::filesystem::path& kept) {
  std::vector<std::pair<std::pair<std::string, int>, std::filesystem::path>> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path() == kept || !entry.is_regular_file(error)) continue;
    if (const auto order = RescueFileOrder(entry.path().filename().string()))
      files.emplace_back(*order, entry.path());
  }
  if (files.size() < static_cast<std::size_t>(kKeptRescueFiles)) return;
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = kKeptRescueFiles - 1; i < files.size(); ++i)
    std::filesystem::remove(files[i].second, error);
}

}  // namespace

void SetRescueHooks(const RescueHooks& hooks) {
  hooks_in_force = hooks;
}

const RescueHooks& CurrentRescueHooks() {
  return hooks_in_force;
}

std::filesystem::path RescueDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // The base directory rules: a relative path is to be ignored.
  if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "quavermill";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::filesystem::path(home) / ".local" / "state" / "quavermill";
}

std::string RescueFileName(const std::tm& local, int attempt) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("rescued-") + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".QVM";
}

RescueResult WriteRescueFile(const std::filesystem::path& dir, std::span<const std::uint8_t> bytes,
                             std::time_t when) {
  if (const int error = MakeDirectories(dir)) return Failed(dir, error);
  std::tm local{};
  localtime_r(&when, &local);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::filesystem::path path = dir / RescueFileName(local, attempt);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Failed(dir, errno);
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
      RemoveOldRescueFiles(dir, path);
      return {RescueResult::Outcome::kWritten, path, {}};
    }
    ::unlink(path.c_str());  // half a song is no rescue
    return Failed(dir, error);
  }
  return Failed(dir, EEXIST);
}

RescueResult RescueSong(const RescueHooks& hooks, std::time_t when,
                        const std::filesystem::path& dir) {
  if (hooks.current == nullptr || hooks.changed == nullptr) return {};
  SongBytes now;
  {
    pc::MachineLockIfNeeded machine;
    if (!hooks.changed()) return {};
    now = hooks.current();
  }
  const std::filesystem::path place = dir.empty() ? RescueDirectory() : dir;
  if (place.empty()) return {RescueResult::Outcome::kFailed, {}, "there is no home directory"};
  return WriteRescueFile(place, now, when);
}

std::string RescueMessage(const RescueResult& result) {
  switch (result.outcome) {
    case RescueResult::Outcome::kNothingToRescue:
      return {};
    case RescueResult::Outcome::kWritten:
      return "the song had unsaved changes; it was rescued to " + result.path.string();
    case RescueResult::Outcome::kFailed:
      if (result.path.empty())
        return "the song had unsaved changes and could not be rescued: " + result.reason;
      return "the song had unsaved changes and could not be rescued to " + result.path.string() +
             ": " + result.reason;
  }
  return {};
}

}  // namespace app
