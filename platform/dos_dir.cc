// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "platform/machine_lock.h"

namespace pc {
namespace {

std::vector<DirEntry> ReadListing(const std::string& host_dir, std::string_view mask,
                                  std::uint8_t attr, int* error) {
  std::vector<DirEntry> entries;
  DIR* d = ::opendir(host_dir.empty() ? "." : host_dir.c_str());
  if (d == nullptr) {
    *error = errno == ENOENT || errno == ENOTDIR ? kIoPathNotFound : kIoAccessDenied;
    return entries;
  }
  char real[PATH_MAX];
  const bool is_root = ::realpath(host_dir.empty() ? "." : host_dir.c_str(), real) != nullptr &&
                       std::string_view(real) == "/";
  while (const dirent* e = ::readdir(d)) {
    const std::string host_name = e->d_name;
    if (host_name == ".") continue;
    if (host_name == ".." && is_root) continue;
    const bool hidden = host_name[0] == '.' && host_name != "..";
    if (hidden && (attr & kAttrHidden) == 0) continue;
    const std::string full = (host_dir.empty() ? "" : host_dir + "/") + host_name;
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) continue;  // a dangling link
    DirEntry entry;
    entry.host_name = host_name;
    entry.name = Utf8ToCp437(host_name);
    if (S_ISDIR(st.st_mode)) {
      if ((attr & kAttrDirectory) == 0) continue;
      entry.attr = kAttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
      entry.attr = kAttrArchive;
      entry.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(st.st_size);
    } else {
      continue;  // devices, sockets and pipes are no files to the program
    }
    if (hidden) entry.attr |= kAttrHidden;
    if (::access(full.c_str(), W_OK) != 0) entry.attr |= kAttrReadOnly;
    entry.time = PackHostTime(st.st_mtime);
    if (!MatchesMask(entry.name, mask)) continue;
    entries.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.host_name < b.host_name; });
  return entries;
}

}  // namespace

int FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec) {
  const std::size_t slash = path.rfind('/');
  const std::string_view dir = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
  const std::string_view mask = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return FindFirstIn(dir.empty() ? "" : ResolveHostPath(dir), mask, attr, rec);
}

int FindFirstIn(std::string_view dir, std::string_view mask, std::uint8_t attr, SearchRec& rec) {
  rec = SearchRec{};
  std::string host_dir(dir);
  if (host_dir.size() > 1 && host_dir.back() == '/') host_dir.pop_back();
  int error = kIoOk;
  {
    MachineUnlock during_the_system_calls;
    rec.pending = ReadListing(host_dir, mask.empty() ? "*.*" : mask, attr, &error);
  }
  if (error != kIoOk) return error;
  return FindNext(rec);
}

int FindNext(SearchRec& rec) {
  if (rec.next >= rec.pending.size()) return kIoNoMoreFiles;
  rec.entry = rec.pending[rec.next++];
  return kIoOk;
}

std::uint32_t PackTime(const DateTime& t) {
  const std::uint32_t date = static_cast<std::uint32_t>((t.year - 1980) & 0x7F) << 9 |
                             static_cast<std::uint32_t>(t.month & 0x0F) << 5 | (t.day & 0x1Fu);
  const std::uint32_t time = static_cast<std::uint32_t>(t.hour & 0x1F) << 11 |
                             static_cast<std::uint32_t>(t.min & 0x3F) << 5 |
                             static_cast<std::uint32_t>((t.sec / 2) & 0x1F);
  return date << 16 | time;
}

DateTime UnpackTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFF;
  DateTime t;
  t.year = static_cast<std::uint16_t>(1980 + (date >> 9));
  t.month = static_cast<std::uint16_t>((date >> 5) & 0x0F);
  t.day = static_cast<std::uint16_t>(date & 0x1F);
  t.hour = static_cast<std::uint16_t>(time >> 11);
  t.min = static_cast<std::uint16_t>((time >> 5) & 0x3F);
  t.sec = static_cast<std::uint16_t>((time & 0x1F) * 2);
  return t;
}

std::uint32_t PackHostTime(std::int64_t unix_seconds) {
  const auto seconds = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr || local.tm_year + 1900 < 1980) {
    return PackTime(DateTime{});
  }
  if (local.tm_year + 1900 > 2107) return PackTime({2107, 12, 31, 23, 59, 58});
  return PackTime(
      {static_cast<std::uint16_t>(local.tm_year + 1900),
       static_cast<std::uint16_t>(local.tm_mon + 1), static_cast<std::uint16_t>(local.tm_mday),
       static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
       static_cast<std::uint16_t>(local.tm_sec)});
}

}  // namespace pc
