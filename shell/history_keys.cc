// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/history_keys.h"

bool IsHistoryKey(std::uint8_t key) {
  return key == kUndoKey || key == kRedoKey;
}

std::optional<SongChange> ApplyHistoryKey(std::uint8_t key) {
  switch (key) {
    case kUndoKey:
      return UndoSongStep();
    case kRedoKey:
      return RedoSongStep();
    default:
      return std::nullopt;
  }
}
