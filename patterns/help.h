// SPDX-License-Identifier: GPL-2.0-or-later
// The two help boxes. Both pop up over whatever is shown and leave it as it
// was; the live displays pause while they are open.
#pragma once

// The general help of the menu, the device dialog and trace mode: where the
// real help is, and a few lines about the program. Any key closes it.
void ShowHelp();

// The pattern editor's help: a key legend and five pages chosen by Enter,
// "P", "E", "B" and "C", until Esc.
void ShowPatternHelp();

// The pages: each clears the page area (the console window ShowPatternHelp
// sets) and writes its lines.
void ShowEditorHelpPage();
void ShowPlayingKeysPage();
void ShowEditingKeysPage();
void ShowBlockControlPage();
void ShowMusicCommandsPage();
