// SPDX-License-Identifier: GPL-2.0-or-later
// The rescue of a song that the end of the program would lose: a quit
// (Alt-X, the Quit menu), the terminal window closed, a logout, a kill. When
// the song in memory differs from what was last loaded or saved, its bytes
// go into a new file in the rescue directory, and the user is told where
// once the terminal is back. The 50 newest rescue files are kept.
//
// The song files are not this folder's: two hooks give the song as a save
// would write it (a QVM file) and whether it has changed since start-up's
// song, the last load or the last save (files/saved_song.h's
// SongChangedSinceSaved: the one test of that, for whoever needs it).
//
// The work runs on the foreground thread in the program's normal stop (a
// restore action, while the terminal host still guards the stop and its
// grace time runs), never in a signal handler; it takes the machine lock
// like any foreground work.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

using SongBytes = std::vector<std::uint8_t>;

struct RescueHooks {
  // The song in memory, serialised as a save would make it now; leaves the
  // song as it is. Called under the machine lock.
  SongBytes (*current)() = nullptr;
  // Whether the song in memory differs from the one right after start-up,
  // the last load or the last save. Called under the machine lock.
  bool (*changed)() = nullptr;
};

// The hooks in force; none until set, and then nothing is ever rescued.
void SetRescueHooks(const RescueHooks& hooks);
const RescueHooks& CurrentRescueHooks();

// Where rescued songs go: $XDG_STATE_HOME/quavermill when that is an
// absolute path, else $HOME/.local/state/quavermill (HOME from the password
// database when unset). Empty when there is no home to put it in.
std::filesystem::path RescueDirectory();

// "rescued-YYYYMMDD-HHMMSS.QVM" for a rescue at that local time; from the
// second attempt in the same second on, "-2", "-3" ... before the extension.
std::string RescueFileName(const std::tm& local, int attempt);

struct RescueResult {
  enum class Outcome { kNothingToRescue, kWritten, kFailed };
  Outcome outcome = Outcome::kNothingToRescue;
  std::filesystem::path path;  // kWritten: the file; kFailed: the directory
  std::string reason;          // kFailed
};

// Writes bytes into a new file in dir (made, 0700, when missing), named for
// the local time of `when`; never replaces a file. Then removes the oldest
// rescue files (by the time their names give) beyond the newest
// kKeptRescueFiles, the one just written always kept.
inline constexpr int kKeptRescueFiles = 50;
RescueResult WriteRescueFile(const std::filesystem::path& dir, std::span<const std::uint8_t> bytes,
                             std::time_t when);

// Under the machine lock, whether the song changed since it was last saved;
// when it did, the song now is written to `dir` (RescueDirectory() when
// empty). Without both hooks, nothing is rescued.
RescueResult RescueSong(const RescueHooks& hooks, std::time_t when,
                        const std::filesystem::path& dir = {});

// What the user is told afterwards, without the program's name; empty when
// there was nothing to rescue.
std::string RescueMessage(const RescueResult& result);

}  // namespace app
