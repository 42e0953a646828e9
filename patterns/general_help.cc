// SPDX-License-Identifier: GPL-2.0-or-later
#include <string_view>

#include "patterns/build_info.h"
#include "patterns/help.h"
#include "patterns/help_frame.h"
#include "tui/console.h"
#include "tui/window_stack.h"

namespace {

constexpr std::string_view kWhereHelpIs[] = {
    "                  Heeeeeeeeeeeeeeeelp!",
    "",
    "Select a command from the menu try them and find it out.",
    "Press F1 in the Pattern Edittor to find some assistance",
    "for the available keys. Any other place will pop up this",
    "message which won't give you much help.",
};

// Within 47 columns: a character in the window's 48th column would move the
// cursor on, and on the last row scroll the window.
constexpr std::string_view kCredits[] = {
    "   Well, some info on this program:",
    "",
    "    Written by the Quavermill developers.",
    "    " QM_SOURCE_LINES_TEXT " lines of C++ source text.",
    "    Built with " QM_COMPILER_TEXT ".",
    "",
};
constexpr std::string_view kClosingLine = "Press any key to return.  -- Quavermill team";

}  // namespace

void ShowHelp() {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  Window(1, 1, 80, 25);
  TextAttr = 0x1B;
  DrawHelpFrame(10, 5, 71, 20);

  Window(13, 6, 69, 19);
  for (std::string_view line : kWhereHelpIs)
    WriteLn(line);
  Window(22, 13, 69, 19);
  for (std::string_view line : kCredits)
    WriteLn(line);
  Write(kClosingLine);

  if (ReadKey() == 0) ReadKey();  // an extended key is read whole
  PopWindow();
}
