// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/saved_song.h"

#include "engine/song.h"
#include "formats/qvm_writer.h"
#include "formats/song_image.h"

namespace {

std::vector<std::uint8_t> saved_song;

}  // namespace

std::vector<std::uint8_t> SongBytesAsEdited() {
  SongView song = CurrentSongView();
  song.length = SongLengthFromNotes();
  return SerializeSong(song);
}

void RememberSavedSong() {
  saved_song = SongBytesAsEdited();
}

bool SongChangedSinceSaved() {
  return SongBytesAsEdited() != saved_song;
}
