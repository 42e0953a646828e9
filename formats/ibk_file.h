// SPDX-License-Identifier: GPL-2.0-or-later
// The IBK file: a bank of 128 two-operator voices.
//   0..3        "IBK" 1Ah
//   4..2051     128 records of 16 bytes: the eleven register bytes
//               (voice_file_bytes.h), then five more, read past, written 0
//   2052..3203  128 names of 9 bytes, NUL-ended
// A longer file is read as far as that and the rest ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/song.h"

inline constexpr int kIbkInstrumentCount = 128;
inline constexpr std::size_t kIbkRecordBytes = 16;
inline constexpr std::size_t kIbkNameBytes = 9;
inline constexpr std::size_t kIbkFileBytes =
    4 + kIbkInstrumentCount * (kIbkRecordBytes + kIbkNameBytes);  // 3204

// Instrument K (1..128) at [K - 1].
using IbkVoices = std::array<VoiceRecord, kIbkInstrumentCount>;

// The file's voices, their names by the rule of voice_file_bytes.h (a name
// of nine characters without its NUL is taken whole), A0h and B0h 0.
// Throws pc::FormatError for another magic or a file shorter than 3,204
// bytes.
IbkVoices ReadIbk(std::span<const std::uint8_t> bytes);

// The 3,204 bytes of a bank of these voices; names longer than eight
// characters are cut to eight, so that each ends in NUL.
std::vector<std::uint8_t> SerializeIbk(const IbkVoices& voices);
