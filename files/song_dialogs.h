// SPDX-License-Identifier: GPL-2.0-or-later
// The song file commands as the menu and the hot keys reach them: load
// (F9, screen 9), save (F10, screen 10) and the .MUS import (File menu).
#pragma once

#include <functional>
#include <string_view>

#include "files/file_selector.h"
#include "files/song_file.h"

// The file selector over a saved screen with the live displays off, so that
// no tick draws over it.
PickedFile PickFile(std::string_view mask);

// The save dialog's box with `title`: "Enter file name:" and a field of 20
// characters. Enter on a name calls `write` with the file it names in
// SongDirectory (`extension`, ".QVM", added to a name without "."), while
// the box is still shown; Esc, or Enter on an empty field, writes nothing.
void AskFileName(std::string_view title, std::string_view extension,
                 const std::function<void(const SongFile&)>& write);

// The file selector on "*.QVM", then LoadSong of the file picked.
void LoadSongDialog();

// Asks for a name in a box and saves the song under it in SongDirectory; a
// name without "." gets ".QVM". Esc, or Enter on an empty field, writes
// nothing.
void SaveSongDialog();

// The file selector on "*.MUS", then ImportMus of the file picked.
void ImportMusDialog();
