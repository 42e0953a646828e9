// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/playing_song.h"

#include "engine/cell_names.h"
#include "formats/qvm_writer.h"
#include "tests/e2e/settled_screen.h"

namespace e2e {

std::unique_ptr<SongImage> ShortSongImage() {
  auto song = NewSongImage();
  song->length = 2;
  song->speed = 2;
  song->name = "Short song";
  for (int p = 0; p < 2; ++p)
    for (int l = 0; l < 64; l += 4)
      for (int c = 1; c <= 3; ++c)
        song->NoteAt(p, l, c) = static_cast<std::uint8_t>(37 + c * 4 + p);
  song->CommandAt(0, 0, 1) = 32;
  return song;
}

std::vector<std::uint8_t> ShortSong() {
  return SerializeSong(*ShortSongImage());
}

std::string PlayedLine(TmuxSession& tmux) {
  const std::vector<std::string> rows = tmux.Capture();
  return rows.size() > 22 && rows[22].size() >= 48 ? rows[22].substr(46, 2) : std::string();
}

bool Plays(TmuxSession& tmux) {
  const std::string first = PlayedLine(tmux);
  return WaitUntil([&] { return PlayedLine(tmux) != first; });
}

testing::AssertionResult StandsStillInTheMenu(TmuxSession& tmux, int song_speed) {
  // The line that a tick wrote, not one a screen put back showed.
  if (testing::AssertionResult ticked = MenuSettled(tmux, song_speed); !ticked) return ticked;
  const std::string first = PlayedLine(tmux);
  if (testing::AssertionResult ticked = TicksRunInTheMenu(tmux, song_speed + 1, 16); !ticked)
    return ticked;
  const std::string now = PlayedLine(tmux);
  if (now != first)
    return testing::AssertionFailure() << "the played line went " << first << " to " << now;
  return testing::AssertionSuccess();
}

namespace {

// Row 5 + line of the editor's grid for pattern 0, line 0..16 of the song.
std::string GridRow(const SongImage& song, int line) {
  std::string row = "│" + std::string(1, static_cast<char>('0' + line / 10)) +
                    static_cast<char>('0' + line % 10) + "│";
  for (int c = 1; c <= 9; ++c) {
    row += NoteName(song.NoteAt(0, line, c));
    row += CommandName(song.CommandAt(0, line, c));
    if (c < 9) row += ' ';
  }
  return row;
}

}  // namespace

testing::AssertionResult EditorShows(TmuxSession& tmux, const SongImage& song) {
  tmux.SendKeys({"F2"});
  if (!tmux.WaitForText("[Pattern Edittor:]")) return testing::AssertionFailure() << "no editor";
  // The grid follows the frame; every line is waited for.
  testing::AssertionResult result = testing::AssertionSuccess();
  for (int line = 0; line < 17 && result; ++line)
    result = tmux.WaitForColumns(5 + line, 1, GridRow(song, line));
  tmux.SendKeys({"Escape"});
  if (!tmux.WaitForText("Load .QVM song"))
    return testing::AssertionFailure() << "no menu after Esc";
  return result;
}

}  // namespace e2e
