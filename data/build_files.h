// SPDX-License-Identifier: GPL-2.0-or-later
// The files of the build's data steps: read whole, and written so that a
// failed write never leaves half a file under the target's name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The whole file into bytes; false when it cannot be read.
bool ReadWholeFile(const char* path, std::string* bytes);

// Writes the bytes beside the target and renames them over it; false (and
// nothing left behind) when either fails.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
