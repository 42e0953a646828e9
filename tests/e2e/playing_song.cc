// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/playing_song.h"

#include <thread>

#include "engine/cell_names.h"
#include "formats/qvm_writer.h"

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
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(40ms);
    if (PlayedLine(tmux) != first) return true;
  }
  return false;
}

testing::AssertionResult EditorShows(TmuxSession& tmux, const SongImage& song) {
  tmux.SendKeys({"F2"});
  if (!tmux.WaitForText("[Pattern Edittor:]")) return testing::AssertionFailure() << "no editor";
  std::this_thread::sleep_for(100ms);  // the grid follows the frame
  const std::vector<std::string> rows = tmux.Capture();
  testing::AssertionResult result = testing::AssertionSuccess();
  for (int line = 0; line < 17; ++line) {
    std::string expected = "│" + std::string(1, static_cast<char>('0' + line / 10)) +
                           static_cast<char>('0' + line % 10) + "│";
    for (int c = 1; c <= 9; ++c) {
      expected += NoteName(song.NoteAt(0, line, c));
      expected += CommandName(song.CommandAt(0, line, c));
      if (c < 9) expected += ' ';
    }
    const std::size_t row = static_cast<std::size_t>(4 + line);
    if (row >= rows.size() || !rows[row].starts_with(expected)) {
      result = testing::AssertionFailure() << "line " << line << " shows\n"
                                           << (row < rows.size() ? rows[row] : "") << "\nnot\n"
                                           << expected;
      break;
    }
  }
  tmux.SendKeys({"Escape"});
  std::this_thread::sleep_for(100ms);
  return result;
}

}  // namespace e2e
