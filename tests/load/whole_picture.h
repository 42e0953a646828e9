// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a host's copy of the screen is a whole picture of the pattern
// editor or of trace mode while a song plays: everything the foreground and
// the tick draw agrees, as it does only when no copy falls inside a drawing.
#pragma once

#include <string>

#include "engine/song.h"
#include "platform/screen.h"

namespace qm_load {

// Empty for a whole picture of the editor, else what is wrong: the grid's 17
// line numbers consecutive, one of them (the cursor's) highlighted with one
// cursor cell on its row, the five status numbers two digits in range (the
// song 64 patterns long at speed 1, the octave 2), every meter one level.
std::string EditorPictureFault(const pc::ScreenSnapshot& screen);

// The same for trace mode: 17 consecutive lines, exactly one on red and it
// the status line's played line, every line's notes those of the played
// pattern in notes (the song's note plane, unchanged while trace mode
// runs), the status numbers, every meter one level.
std::string TracePictureFault(const pc::ScreenSnapshot& screen, const PatternPlane& notes);

}  // namespace qm_load
