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

// The extension is everything from the first "." on, compared exactly:
// "Song.Qvm", "song.qvm.bak" and "dir.d/song.qvm" load nothing.
CommandLineRule RuleForArgument(std::string_view arg);

// Applies the rule to the first argument. The argument is passed on as
// typed: SongDirectory goes in front of it, also when it has a directory of
// its own. A file that fails shows the error box, and the song stays empty.
void LoadCommandLineSong();
