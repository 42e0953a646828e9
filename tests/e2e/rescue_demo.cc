// SPDX-License-Identifier: GPL-2.0-or-later
// rescue_demo: the editor's run in the terminal (app::RunOnHost: the
// terminal host, the timer, the rescue, every way out) with a small program
// in place of the editor's screens and a stand-in for the song files.
//
// The program edits the song's name with the line editor, row 1; Enter
// "saves" (the serialisation now becomes the one last saved), Esc quits.
// The stand-in serialiser writes a fixed header and the song's name.
#include <cstdint>
#include <string>

#include "app/editor.h"
#include "app/rescue.h"
#include "engine/song.h"
#include "tui/console.h"
#include "tui/edit_line.h"

namespace {

constexpr std::uint8_t kFieldAttribute = 0x1F;

app::SongBytes saved_song;  // the machine's, like the song

app::SongBytes StandInSerialiser() {
  const std::string text = "QM-TEST " + std::string(SongName.chars.data(), SongName.len);
  return app::SongBytes(text.begin(), text.end());
}

app::SongBytes LastSaved() {
  return saved_song;
}

void EditTheSongName() {
  ResetConsole();
  ClrScr();
  NewSong();
  saved_song = StandInSerialiser();
  GotoXY(1, 1);
  Write("Song name:");
  GotoXY(1, 25);
  Write("Enter saves, Esc quits");
  std::uint8_t cursor = 255;
  for (;;) {
    EditLineResult result = EditLineResult::kNone;
    EditLine(SongName, cursor, 12, 1, 40, kFieldAttribute, result);
    if (result == EditLineResult::kEscape) return;
    if (result == EditLineResult::kEnter) saved_song = StandInSerialiser();
  }
}

}  // namespace

int main(int, char**) {
  app::SetRescueHooks({&StandInSerialiser, &LastSaved});
  app::EditorOptions options;
  options.no_audio = true;
  return app::RunOnHost(options, EditTheSongName);
}
