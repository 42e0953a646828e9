// SPDX-License-Identifier: GPL-2.0-or-later
// The instrument selector: the song's 32 voice slots with their names and
// register bytes; Enter fills the highlighted slot from the bank list. Keys
// added to the screen's own: Alt-E edits the highlighted slot in the voice editor,
// Alt-I imports a voice file into it, Alt-S saves it as an SBI file.
#pragma once

// NextScreen 3 (F3). Returns on Esc or when a hot key asks for another
// screen. Writes nothing to the chip: a changed slot is heard when the
// player next loads it.
void SelectSongVoices();
