// SPDX-License-Identifier: GPL-2.0-or-later
// The editor: the program on the emulated PC, shown in the terminal, or in a
// window of its own with --window.
#pragma once

#include "app/options.h"

namespace app {

// Boots the PC, starts the hosts and the timer, runs the program, restores
// everything and returns the exit code.
int RunEditor(const EditorOptions& options);

// The same for any program on the PC (RunEditor's is QuavermillMain, after
// WireProgram): the host the options pick (the terminal, or the window), the
// audio, the timer, the rescue of the song when the program is stopped from
// outside (app/rescue.h), every way out.
int RunOnHost(const EditorOptions& options, void (*program_main)());

}  // namespace app
