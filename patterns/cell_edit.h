// SPDX-License-Identifier: GPL-2.0-or-later
// The edits of the pattern editor on the pattern planes: a note typed into
// the cell under the cursor, a cell inserted or deleted in one channel.
#pragma once

#include <cstdint>

// The note a key gives (NoteForKey at EditOctave) into the note cell under
// the cursor, then AdvanceEditCursor; any other key does nothing. Silent:
// nothing reaches the chip.
void EnterNote(char key);

// In channel `channel` of pattern `pattern`, both planes: Ins moves lines
// line..62 down by one (line 63 is lost) and empties line `line`; Del moves
// lines line+1..63 up by one and empties line 63. The other channels stay.
void InsertCell(int pattern, int line, int channel);
void DeleteCell(int pattern, int line, int channel);
