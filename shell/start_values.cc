// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/start_values.h"

#include "engine/state_table.h"
#include "shell/dispatch.h"

// Zero, as every global, until start-up sets them.
std::uint8_t EditTopLine;
std::uint8_t EditCursorRow;
std::uint8_t EditChannel;
std::uint8_t EditColumn;
std::uint8_t ClipLength;
std::uint8_t BlockChannel;
std::uint8_t BlockWholePattern;
std::uint8_t BlockStart;
std::uint8_t BlockEnd;
std::uint8_t BankListRow;
std::uint8_t BankListTop;

std::span<const StateEntry> ShellState() {
  static const StateEntry rows[] = {
      Row<EditTopLine>("EditTopLine", "shell/start_values.cc", 0),
      Row<EditCursorRow>("EditCursorRow", "shell/start_values.cc", 0),
      Row<EditChannel>("EditChannel", "shell/start_values.cc", 1),
      Row<EditColumn>("EditColumn", "shell/start_values.cc", 0),
      Row<ClipLength>("ClipLength", "shell/start_values.cc", 0),
      Row<BlockChannel>("BlockChannel", "shell/start_values.cc", 0),
      Row<BlockWholePattern>("BlockWholePattern", "shell/start_values.cc", 0),
      Row<BlockStart>("BlockStart", "shell/start_values.cc", 255),
      Row<BlockEnd>("BlockEnd", "shell/start_values.cc", 63),
      Row<BankListRow>("BankListRow", "shell/start_values.cc", 1),
      Row<BankListTop>("BankListTop", "shell/start_values.cc", 0),
      Row<NextScreen>("NextScreen", "shell/dispatch.cc", kNoScreen),
  };
  return rows;
}

std::vector<StateEntry> ProgramState() {
  std::vector<StateEntry> rows(EngineState().begin(), EngineState().end());
  rows.insert(rows.end(), ShellState().begin(), ShellState().end());
  return rows;
}

void InitShellStartValues() {
  ResetState(ShellState());
}
