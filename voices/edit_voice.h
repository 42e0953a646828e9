// The voice editor: every parameter of a two-operator FM voice in words,
// stepped field by field. Works on a voice of its own that starts as Silence
// at every opening and is dropped when the screen closes; nothing reaches
// the song, the bank or the chip.
#pragma once

// NextScreen 13 (#F3). Returns on Esc or when a hot key asks for another
// screen.
void EditVoice();
