// SPDX-License-Identifier: GPL-2.0-or-later
// The song named on the command line, which start-up loads or imports once
// the song is reset and SongDirectory is set.
#pragma once

#include <string_view>

enum class CommandLineRule {
  kNothing,  // no argument, or an extension other than the four
  kLoad,     // ".qvm" or ".QVM": LoadSong
  kImport,   // ".mus" or ".MUS": ImportMus
  kTryBoth,  // no ".": NAME.MUS if it opens, else NAME.QVM if that opens
};

// The extension is everything from the first "." of the name's last part
// on, compared exactly: "Song.Qvm" and "song.qvm.bak" load nothing,
// "dir.d/song.qvm" and "../songs/DEMO.QVM" load.
CommandLineRule RuleForArgument(std::string_view arg);

// Applies the rule to the first argument, a song name as a Linux user types
// it: a bare name is in SongDirectory (the start directory), a path is
// absolute or relative to it, and its directories are found whatever their
// case, as file names are. A file that loads or imports makes its directory
// the song directory, as the file selector would set it. A file that fails,
// and a name without extension for which neither NAME.MUS nor NAME.QVM
// opens, shows the error box with the name as typed, and the song stays
// empty.
void LoadCommandLineSong();
