// SPDX-License-Identifier: GPL-2.0-or-later
// What `sox --i -s` says of an audio file: its length in samples, after any
// warning it gives on reading the header.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace render_test {

inline std::string SoxSays(const std::filesystem::path& path) {
  const std::string command = "sox --i -s '" + path.string() + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "cannot run sox";
  char line[256] = {};
  std::string text;
  while (std::fgets(line, sizeof line, pipe) != nullptr)
    text += line;
  pclose(pipe);
  return text;
}

}  // namespace render_test
