// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

#include "platform/cp437.h"

namespace pc {
namespace {

char Fold(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals part but for case, or part itself.
std::string FindPart(const std::string& dir, const std::string& part) {
  if (part.empty() || part == "." || part == "..") return part;
  const std::string probe = dir.empty() ? part : (dir == "/" ? "/" + part : dir + "/" + part);
  if (Exists(probe)) return part;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return part;
  std::string found = part;
  while (const dirent* e = ::readdir(d)) {
    if (NamesEqual(e->d_name, part)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::string ResolveHostPath(std::string_view dos_name) {
  return ResolveUtf8Path(Cp437ToUtf8(dos_name));
}

std::string ResolveUtf8Path(std::string_view utf8_path) {
  const std::string utf8(utf8_path);
  if (utf8.empty() || Exists(utf8)) return utf8;
  std::string path = utf8[0] == '/' ? "/" : "";
  std::size_t pos = utf8[0] == '/' ? 1 : 0;
  while (pos <= utf8.size()) {
    std::size_t slash = utf8.find('/', pos);
    if (slash == std::string::npos) slash = utf8.size();
    const std::string part = utf8.substr(pos, slash - pos);
    if (!part.empty()) {
      const std::string real = FindPart(path, part);
      if (path.empty()) {
        path = real;
      } else {
        if (path.back() != '/') path += '/';
        path += real;
      }
    }
    if (slash == utf8.size()) break;
    pos = slash + 1;
  }
  if (utf8.back() == '/' && !path.empty() && path.back() != '/') path += '/';
  return path;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*" || mask == "*") return true;
  // Iterative glob with backtracking to the last "*".
  std::size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*')
    ++m;
  return m == mask.size();
}

}  // namespace pc
