// SPDX-License-Identifier: GPL-2.0-or-later
// The pattern editor: the grid of pattern EditPattern, 17 of its 64 lines at
// a time, with the level meters and the channel voices at its right, which
// the tick keeps moving. Reached through NextScreen 2.
#pragma once

// Runs the editor until Esc or a hot key that asks for another screen; on
// return NextScreen is 0 or that screen, SongLength is recomputed from the
// notes and the cursor cells are back in their normal colours. The screen
// stays on the display.
void RunPatternEditor();

// The fixed parts of the editor's screen; switches the live views on in the
// editor's layout.
void DrawPatternEditorFrame();

// What the editor draws before every key read: the edit octave on the status
// line, the 17 grid rows (marked cells on blue), then the cursor's two cells
// in cyan with the hardware cursor on the active one.
void DrawPatternGrid();

// The command column's entry for an upper-cased key: "." clears the command
// cell; a command letter reads up to two digits on the grid (hot keys act
// meanwhile) and stores the command when its value is in range. Advances the
// cursor after every store; any other key does nothing.
void EnterCommand(char key);
