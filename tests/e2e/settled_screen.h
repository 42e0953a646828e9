// SPDX-License-Identifier: GPL-2.0-or-later
// Waiting until the terminal shows the whole of what the program drew, and
// until the program's timer has ticked, with events the test can see.
//
// The host writes a frame in one go, but tmux may read it in pieces: one
// cell of a large frame on the screen says nothing of the rest. A small
// frame that the program draws only after the test has seen an earlier one
// comes after all of it, so once that one shows, everything before it does.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/tmux_session.h"

namespace e2e {

// terminal_host_demo shows every key it reads on its key row: two keys,
// each typed once the one before shows. The key row then shows the second.
testing::AssertionResult DemoSettled(TmuxSession& tmux);

// The editor's main menu: "," makes the song one step slower, and only the
// timer's tick writes the speed on the status line. The menu puts back the
// screen from before each key (its drop-down goes), digits and all, until
// the next tick writes them again; so each press goes to a speed not shown
// before, and that speed on the screen is a tick that ran after the press.
// The test knows the song's speed, which is shown first. The song ends
// `ticks` (at least one) steps slower; once this returns, the screen shows
// that tick's whole picture and stays so until the next key.
testing::AssertionResult TicksRunInTheMenu(TmuxSession& tmux, int song_speed, int ticks);

// In the editor's main menu: everything drawn so far shows (a tick seen
// after a key). The song is one step slower.
inline testing::AssertionResult MenuSettled(TmuxSession& tmux, int song_speed) {
  return TicksRunInTheMenu(tmux, song_speed, 1);
}

}  // namespace e2e
