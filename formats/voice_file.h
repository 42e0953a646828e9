// SPDX-License-Identifier: GPL-2.0-or-later
// A voice file of either kind, told by its magic: what the program's import
// and the bank command read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/song.h"

// An SBI file's one voice, or an IBK file's 128 (instrument K at [K - 1]).
// Throws pc::FormatError for a damaged file, and for one that is neither
// ("not a voice file: ...").
std::vector<VoiceRecord> ReadVoiceFile(std::span<const std::uint8_t> bytes);
