// SPDX-License-Identifier: GPL-2.0-or-later
// A song voice in and out of voice files, from the instrument selector:
// import from an SBI file or one instrument of an IBK file (picked from a
// list like the bank list), export as an SBI file. Files are read whole
// before anything changes, and written through a temporary and a rename; a
// failure shows the error box and changes nothing.
#pragma once

// The file selector on *.SBI and *.IBK files in SongDirectory; the voice
// picked goes into song voice `slot` with all 13 bytes (A0h and B0h 0), as
// one step of the song's history.
void ImportSongVoice(int slot);

// Asks for a name as the save dialog does ("Save .SBI file:"; ".SBI" added
// to a name without ".") and writes song voice `slot` as that SBI file in
// SongDirectory. Changes nothing in the song.
void ExportSongVoice(int slot);
