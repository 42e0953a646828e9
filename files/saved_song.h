// SPDX-License-Identifier: GPL-2.0-or-later
// The song as it was last loaded, imported or saved, kept as bytes, so that
// whether the song in memory has changed since is a comparison of two
// serialisations; no dirty flag.
#pragma once

#include <cstdint>
#include <vector>

// The song in memory as a save would write it after the pattern editor was
// left: with its length recomputed from the notes, on a view (the song itself
// stays as it is).
std::vector<std::uint8_t> SongBytesAsEdited();

// Takes SongBytesAsEdited() as the song last loaded or saved: after start-up's
// song and every successful load, import and save.
void RememberSavedSong();

// Whether the song in memory differs from the one last loaded, imported or
// saved (or start-up's): what a save would write now against what was
// written or read then. The one test of unsaved changes (the rescue asks
// it; an undo back to the saved song makes it false again).
bool SongChangedSinceSaved();
