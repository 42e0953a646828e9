// The editor: the program on the emulated PC, shown in the terminal.
#pragma once

#include "app/options.h"

namespace app {

// Boots the PC, starts the hosts and the timer, runs the program, restores
// everything and returns the exit code.
int RunEditor(const EditorOptions& options);

}  // namespace app
