// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/command_line_song.h"

#include <string>

#include "files/saved_song.h"
#include "files/song_commands.h"
#include "files/song_file.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "platform/program.h"
#include "shell/startup.h"

CommandLineRule RuleForArgument(std::string_view arg) {
  const std::string_view name = arg.substr(arg.rfind('/') + 1);  // all of it without a "/"
  if (name.empty()) return CommandLineRule::kNothing;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return CommandLineRule::kTryBoth;
  const std::string_view extension = name.substr(dot);
  if (extension == ".qvm" || extension == ".QVM") return CommandLineRule::kLoad;
  if (extension == ".mus" || extension == ".MUS") return CommandLineRule::kImport;
  return CommandLineRule::kNothing;
}

namespace {

// The file a typed name leads to: a path is absolute, or relative to the
// start directory like a bare name; shown in the box as typed.
SongFile TypedSongFile(const std::string& typed) {
  const std::string path = typed.front() == '/' ? typed : SongDirectoryHost + typed;
  return {pc::Utf8ToCp437(typed), pc::ResolveUtf8Path(path)};
}

// The song directory becomes the loaded file's.
void Load(const SongFile& file, LoadOutcome (*load)(const SongFile&)) {
  if (load(file) == LoadOutcome::kLoaded) SetSongDirectory(pc::DirectoryOfFile(file.host_path));
}

void LoadOrImport(const std::string& arg) {
  switch (RuleForArgument(arg)) {
    case CommandLineRule::kNothing:
      return;
    case CommandLineRule::kLoad:
      Load(TypedSongFile(arg), LoadSong);
      return;
    case CommandLineRule::kImport:
      Load(TypedSongFile(arg), ImportMus);
      return;
    case CommandLineRule::kTryBoth:
      if (const SongFile mus = TypedSongFile(arg + ".MUS"); SongFileOpens(mus)) {
        Load(mus, ImportMus);
      } else {
        // NAME.QVM if it opens; if not, its box says why.
        Load(TypedSongFile(arg + ".QVM"), LoadSong);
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
