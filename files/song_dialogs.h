// The song file commands as the menu and the hot keys reach them: load
// (F9, screen 9), save (F10, screen 10) and the .MUS import (File menu).
#pragma once

// The file selector on "*.QVM", then LoadSong of the file picked.
void LoadSongDialog();

// Asks for a name in a box and saves the song under it in SongDirectory; a
// name without "." gets ".QVM". Esc, or Enter on an empty field, writes
// nothing.
void SaveSongDialog();

// The file selector on "*.MUS", then ImportMus of the file picked.
void ImportMusDialog();
