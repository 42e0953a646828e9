// The instrument selector: the song's 32 voice slots with their names and
// register bytes; Enter fills the highlighted slot from the bank list.
#pragma once

// NextScreen 3 (F3). Returns on Esc or when a hot key asks for another
// screen. Writes nothing to the chip: a changed slot is heard when the
// player next loads it.
void SelectSongVoices();
