// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/replacement_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>

#include "platform/dos_names.h"

namespace pc {
namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;
constexpr std::string_view kTemporaryTail = ".XXXXXX";

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

std::optional<std::string> ReplacedFile(const std::string& path) {
  std::string file = path;
  for (int link = 0; link < kMaxLinks; ++link) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(file.c_str(), target.data(), target.size());
    if (n <= 0) return file;
    target.resize(static_cast<std::size_t>(n));
    file = target.front() == '/' ? target : DirectoryOf(file) + target;
  }
  return std::nullopt;
}

std::string TemporaryTemplate(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return DirectoryOf(path) + "." + base + std::string(kTemporaryTail);
}

bool IsTemporaryOf(std::string_view entry, std::string_view mask) {
  const std::size_t tail = kTemporaryTail.size();
  if (entry.size() <= 1 + tail || entry.front() != '.') return false;
  const std::string_view random = entry.substr(entry.size() - tail + 1);
  if (entry[entry.size() - tail] != '.') return false;
  for (const char c : random) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return MatchesMask(entry.substr(1, entry.size() - 1 - tail), mask);
}

}  // namespace pc
