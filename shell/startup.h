// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry and exit: start-up prepares the PC, the player and the
// song; shutdown gives the machine back as it was found.
#pragma once

#include <string>

// The directory in which the song file commands look for and create files:
// the start directory, ending in "/" (the root stays "/"). SongDirectory is
// what the screens show (code page 437, "?" for what it cannot show);
// SongDirectoryHost is the same directory as the host names it (UTF-8), and
// every file operation goes there. Neither has a length limit.
extern std::string SongDirectory;
extern std::string SongDirectoryHost;

// Sets both from the host path, adding the final "/" where it is missing.
void SetSongDirectory(std::string host_dir);

enum class StartOutcome { kRunMenu, kQuit };

// Start-up, in this order: video mode 3 and the program's glyphs; the tick
// handler hooked (the old one saved); the pattern planes; the timer rate
// (divisor 17,408); the main screen; the start values; the chip's start-up
// writes; ST.BNK into BankVoices (or the error box, a key and exit code 1);
// NewSong; SongDirectory and the command-line song, which plays in trace
// mode when it has patterns. kQuit: the user quit from that trace mode.
StartOutcome StartUp();

// Stops the player, puts back the tick handler and the timer rate, clears
// the screen in attribute 7 and shows the underline cursor.
void ShutDown();

// Start-up, the main menu until the user quits, shutdown: exit code 0.
void QuavermillMain();
