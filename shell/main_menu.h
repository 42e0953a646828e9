// SPDX-License-Identifier: GPL-2.0-or-later
// The pull-down menu over the main screen, the program's home, and the
// dispatcher that runs the screens the user asks for.
#pragma once

// Runs until the user quits (Quit now, or Alt-X anywhere).
void RunMainMenu();
