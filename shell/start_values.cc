// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/start_values.h"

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

void InitShellStartValues() {
  EditTopLine = 0;
  EditCursorRow = 0;
  EditChannel = 1;
  EditColumn = 0;
  ClipLength = 0;
  BlockChannel = 0;
  BlockWholePattern = 0;
  BlockStart = 255;
  BlockEnd = 63;
  BankListRow = 1;
  BankListTop = 0;
  NextScreen = kNoScreen;
}
