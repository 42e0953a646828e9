// SPDX-License-Identifier: GPL-2.0-or-later
// The 18 character shapes the program puts into glyph RAM at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

// Codes 128..138: the small digits 1..9 that label the editor's channels,
// then the meters' narrow bar, lower half and full height.
inline constexpr std::uint8_t kFirstDigitGlyph = 128;
extern const std::array<pc::Glyph, 11> kDigitAndBarGlyphs;

// Codes 210..216: the pieces of the voice editor's wave pictures.
inline constexpr std::uint8_t kFirstWaveGlyph = 210;
extern const std::array<pc::Glyph, 7> kWaveGlyphs;

// Uploads both runs.
void UploadProgramGlyphs();
