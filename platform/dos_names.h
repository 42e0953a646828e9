// SPDX-License-Identifier: GPL-2.0-or-later
// DOS names on a POSIX file system: the program names files in code page 437
// with "/" between directories; on disk they are UTF-8. A name that does not
// exist exactly is looked up case-insensitively, part by part, for creating as
// for opening, so "song.QVM" reaches an existing "SONG.QVM".
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The host path for a program name (code page 437). Relative names are
// relative to the current directory.
std::string ResolveHostPath(std::string_view dos_name);
// The same for a path already in host terms (UTF-8), such as a directory
// whose name code page 437 cannot show, with a program name appended.
std::string ResolveUtf8Path(std::string_view utf8_path);

// DOS wildcard match, case-insensitive: "*" any run, "?" any one character;
// "*.*" matches every name, also one without a dot.
bool MatchesMask(std::string_view name, std::string_view mask);

// ASCII case-insensitive equality, as DOS compares names.
bool NamesEqual(std::string_view a, std::string_view b);

}  // namespace pc
