// SPDX-License-Identifier: GPL-2.0-or-later
// The voice editor: every parameter of a two-operator FM voice in words,
// stepped field by field, with an audition that plays the voice on channel
// 1 while it is shaped (voices/audition.h). Opened by #F3 it works on a
// voice of its own that starts as Silence at every opening and is dropped
// when the screen closes; opened on a song voice from the instrument
// selector it starts from that voice's bytes and stores the result back.
#pragma once

// NextScreen 13 (#F3): the scratch voice, "Instrument number: 000". Returns
// on Esc or when a hot key asks for another screen; nothing reaches the song
// or the bank, and the chip only through the audition.
void EditVoice();

// Song voice `slot` (0..31; another throws std::out_of_range), titled with
// its number ("Instrument number: 007"). However the screen is left (Esc or
// a hot key), the edited voice goes back into the slot through
// ReplaceSongVoice: one step of the song's history, none when nothing
// changed.
void EditSongVoice(int slot);
