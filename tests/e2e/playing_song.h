// SPDX-License-Identifier: GPL-2.0-or-later
// A short song for the end-to-end tests that play one, and what the running
// program shows of it: the played line on the status line, and pattern 0 in
// the pattern editor's grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/song_image.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {

// Two patterns at speed 2, a note every fourth line in three channels and a
// voice selection on line 0.
std::unique_ptr<SongImage> ShortSongImage();
std::vector<std::uint8_t> ShortSong();  // its QVM 1.1 bytes

// The played line, as the status line shows it.
std::string PlayedLine(TmuxSession& tmux);
// Whether the played line moves on: the song plays.
bool Plays(TmuxSession& tmux);
// In the main menu, with a song of that speed: the played line stays where
// it is through sixteen ticks, more than a line takes at any speed the tests
// play. The song ends 17 steps slower (settled_screen.h).
testing::AssertionResult StandsStillInTheMenu(TmuxSession& tmux, int song_speed);

// From the menu or trace mode: F2 opens the editor on pattern 0, whose 17
// lines on the screen must be the song's; Esc then leaves it for the menu
// (the File menu, as after a start).
testing::AssertionResult EditorShows(TmuxSession& tmux, const SongImage& song);

}  // namespace e2e
