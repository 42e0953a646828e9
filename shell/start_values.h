// SPDX-License-Identifier: GPL-2.0-or-later
// The editor and list positions that start-up sets. The shell declares them
// because it is the lowest subsystem that writes them (DESIGN.md section 2);
// the pattern editor, the block commands and the instrument selector own
// their use.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/state_table.h"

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

// The shell's rows of the state table (engine/state_table.h): all of the
// above and NextScreen.
std::span<const StateEntry> ShellState();
// The whole table: the engine's rows (EngineState) and the shell's.
std::vector<StateEntry> ProgramState();

// Sets the shell's rows to their start values. The engine's share of the
// start values is InitEngineState.
void InitShellStartValues();
