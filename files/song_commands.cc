// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/song_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/player.h"
#include "engine/song_history.h"
#include "files/saved_song.h"
#include "formats/mus_import.h"
#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "platform/byte_cursor.h"
#include "tui/error_box.h"

namespace {

// A read song goes in between two ticks, with the player stopped and started
// again around it as the commands have always done; what it changed is one
// step of the song's history.
template <typename Commit>
void CommitRestarting(Commit commit) {
  const bool playing = Playing == 1;
  if (playing) StopPlayback();
  RecordWholeSongStep(commit);
  if (playing) StartPlayback(0, 0);
}

}  // namespace

void ShowFileError(std::string_view what, const SongFile& file, const std::string& reason) {
  std::vector<std::string> lines = {
      NamedLine(" Could not " + std::string(what) + " ", file.shown, ":")};
  const std::vector<std::string> reason_lines = ReasonLines(reason);
  lines.insert(lines.end(), reason_lines.begin(), reason_lines.end());
  ShowErrorMessage(lines);
}

LoadOutcome LoadSong(const SongFile& file) {
  std::vector<std::uint8_t> bytes;
  if (const auto failure = ReadSongFileBytes(file, bytes)) {
    ShowFileError("load", file, *failure);
    return LoadOutcome::kFailed;
  }
  if (QvmMagicOf(bytes) == QvmMagic::kOther) {
    // Nothing changes but a playing song's restart, as for any load; and the
    // box says why nothing was loaded.
    CommitRestarting([] {});
    ShowFileError("load", file, "It is not a song file this program knows.");
    return LoadOutcome::kNotASongFile;
  }
  std::unique_ptr<SongImage> song;
  try {
    song = ReadQvm(bytes);
  } catch (const pc::FormatError& e) {
    ShowFileError("load", file, e.what());
    return LoadOutcome::kFailed;
  }
  CommitRestarting([&] { ReplaceSong(*song); });
  RememberSavedSong();
  return LoadOutcome::kLoaded;
}

LoadOutcome ImportMus(const SongFile& file) {
  std::vector<std::uint8_t> bytes;
  if (const auto failure = ReadSongFileBytes(file, bytes, kMusMaxReadBytes)) {
    ShowFileError("import", file, *failure);
    return LoadOutcome::kFailed;
  }
  std::unique_ptr<SongImage> song;
  try {
    song = ReadMus(bytes, *CaptureSongImage());
  } catch (const pc::FormatError& e) {
    ShowFileError("import", file, e.what());
    return LoadOutcome::kFailed;
  }
  CommitRestarting([&] { InstallSongImage(*song); });
  RememberSavedSong();
  return LoadOutcome::kLoaded;
}

bool SaveSong(const SongFile& file) {
  const std::vector<std::uint8_t> bytes = SerializeSong();
  if (const auto failure = WriteSongFileBytes(file, bytes)) {
    ShowFileError("save", file, *failure);
    return false;
  }
  RememberSavedSong();
  return true;
}
