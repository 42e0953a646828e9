// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/command_line_song.h"

#include <string>

#include "files/saved_song.h"
#include "files/song_commands.h"
#include "files/song_file.h"
#include "platform/program.h"

CommandLineRule RuleForArgument(std::string_view arg) {
  if (arg.empty()) return CommandLineRule::kNothing;
  const std::size_t dot = arg.find('.');
  if (dot == std::string_view::npos) return CommandLineRule::kTryBoth;
  const std::string_view extension = arg.substr(dot);
  if (extension == ".qvm" || extension == ".QVM") return CommandLineRule::kLoad;
  if (extension == ".mus" || extension == ".MUS") return CommandLineRule::kImport;
  return CommandLineRule::kNothing;
}

namespace {

void LoadOrImport(const std::string& arg) {
  switch (RuleForArgument(arg)) {
    case CommandLineRule::kNothing:
      return;
    case CommandLineRule::kLoad:
      LoadSong(SongFileFromHost(arg));
      return;
    case CommandLineRule::kImport:
      ImportMus(SongFileFromHost(arg));
      return;
    case CommandLineRule::kTryBoth:
      if (const SongFile mus = SongFileFromHost(arg + ".MUS"); SongFileOpens(mus)) {
        ImportMus(mus);
      } else if (const SongFile qvm = SongFileFromHost(arg + ".QVM"); SongFileOpens(qvm)) {
        LoadSong(qvm);
      }
      return;
  }
}

}  // namespace

// Whatever start-up ends with, the song loaded or the empty one, is the song
// as last saved.
void LoadCommandLineSong() {
  LoadOrImport(pc::ParamStr(1));
  RememberSavedSong();
}
