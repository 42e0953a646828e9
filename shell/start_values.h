// SPDX-License-Identifier: GPL-2.0-or-later
// The editor and list positions that start-up sets. The shell declares them
// because it is the lowest subsystem that writes them (DESIGN.md section 2);
// the pattern editor, the block commands and the instrument selector own
// their use.
#pragma once

#include <cstdint>

// The pattern editor's view and cursor.
extern std::uint8_t EditTopLine;    // first line shown
extern std::uint8_t EditCursorRow;  // cursor row within the view
extern std::uint8_t EditChannel;    // 1..9
extern std::uint8_t EditColumn;     // 0: the note column

// The block commands: what was copied and what is marked.
extern std::uint8_t ClipLength;  // 0: nothing copied
extern std::uint8_t BlockChannel;
extern std::uint8_t BlockWholePattern;
extern std::uint8_t BlockStart;  // 255: no block
extern std::uint8_t BlockEnd;

// The instrument selector's bank list.
extern std::uint8_t BankListRow;
extern std::uint8_t BankListTop;

// Sets all of the above to their start values, and NextScreen to 0. The engine's share of the
// start values is InitEngineState.
void InitShellStartValues();
