// SPDX-License-Identifier: GPL-2.0-or-later
// rescue_demo: the editor's run in the terminal (app::RunOnHost: the
// terminal host, the timer, the rescue, every way out) with a small program
// in place of the editor's screens and a stand-in for the song files.
//
// The program edits the song's name with the line editor, row 1; Enter
// "saves" (the serialisation now becomes the one last saved) and says
// "Saved: NAME" on row 3, Esc quits. The stand-in serialiser writes a fixed
// header and the song's name. --pid-file=PATH writes the process id there.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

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

bool Changed() {
  return StandInSerialiser() != saved_song;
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
    if (result == EditLineResult::kEnter) {
      saved_song = StandInSerialiser();
      GotoXY(1, 3);
      Write("Saved: " + std::string(SongName.chars.data(), SongName.len) + std::string(40, ' '));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view pid_option = "--pid-file=";
  if (argc > 1 && std::string_view(argv[1]).starts_with(pid_option))
    std::ofstream(std::string(argv[1] + pid_option.size())) << getpid() << "\n";
  app::SetRescueHooks({&StandInSerialiser, &Changed});
  app::EditorOptions options;
  options.no_audio = true;
  return app::RunOnHost(options, EditTheSongName);
}
