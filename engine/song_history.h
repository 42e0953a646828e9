// SPDX-License-Identifier: GPL-2.0-or-later
// The song's one history of changes: every change the user makes to the song
// is a step that Ctrl-Z takes back and Ctrl-Y does again, from whichever
// screen offers the keys (the history is the song's, not a screen's).
//
// Recording is by comparison: the history keeps the song as it last saw it
// (one copy of the song's bytes, about 74 KB), and a step is whatever differs
// from that copy when the screen that made a change commits it. The editing
// functions of the screens stay as they are; a screen commits once after
// each change it makes (CommitSongStep), and the steps hold only the bytes
// that changed (change_history.h).
//
// The song's bytes: both pattern planes, SongVoices, SongLength, SongName,
// SongComposer and SongSpeed. The speed keys are no song change: the speed
// is part of a step only when a whole song is put in (a load, an import).
//
// Everything here runs on the foreground, under the machine lock that every
// screen holds except while it waits for a key: a step is taken back whole
// between two ticks, and nothing reaches the chip (the player hears the
// restored bytes when it next reads them, as it hears an edit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/song.h"

// Forgets every step and takes the song as it stands as the place where
// undo ends. Start-up calls it once its song (the empty one, or the song
// named on the command line) is in place.
void StartSongHistory();

// The song's changes since the last step as one step (none when nothing
// changed); a new step ends the redo chain. The speed is not looked at.
void CommitSongStep();

// Folds the song's changes since the last step into that step; with no step
// done, they are a step of their own. Leaving the pattern editor recomputes
// SongLength from the notes: that is part of the edit before it, so one
// Ctrl-Z takes back the edit and the length it led to.
void AmendLastSongStep();

// `replace` puts a whole song in place (a load, an import); what it changed,
// the speed included, is one step, so that undo brings back the song as it
// was before.
void BeginWholeSongStep();
void CommitWholeSongStep();
template <typename Replace>
void RecordWholeSongStep(Replace&& replace) {
  BeginWholeSongStep();
  replace();
  CommitWholeSongStep();
}

// The seam for "a song voice replaced": stores `voice` into SongVoices[slot]
// (0..31; another slot throws std::out_of_range) and records that as one
// step. Every screen that puts a voice into the song calls this (the
// instrument selector's bank voice; a voice edited or imported into a song
// voice).
void ReplaceSongVoice(int slot, const VoiceRecord& voice);

// Where a step changed the song, for the screen to show it.
struct SongChange {
  struct Cell {
    int pattern = 0;   // 0..63
    int line = 0;      // 0..63
    int channel = 1;   // 1..9
    bool note = true;  // the note changed there (else only the command)
  };
  std::optional<Cell> cell;  // the first cell the step changed, in plane order
  std::optional<int> voice;  // the first song voice it changed, 0..31
};

// Takes back the last step, or does the last one taken back again; where
// it changed the song, or nothing when there was no step. Changes not yet
// committed are committed first (they are the last change).
std::optional<SongChange> UndoSongStep();
std::optional<SongChange> RedoSongStep();

// For tests and measurements.
std::size_t SongUndoCount();
std::size_t SongRedoCount();
std::size_t SongHistoryBytes();
// Whether the song is as the history last saw it (the speed aside): every
// change so far has been committed.
bool SongMatchesHistory();
