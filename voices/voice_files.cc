// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/voice_files.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/song.h"
#include "engine/song_history.h"
#include "files/song_commands.h"
#include "files/song_dialogs.h"
#include "files/song_file.h"
#include "formats/ibk_file.h"
#include "formats/sbi_file.h"
#include "formats/voice_file.h"
#include "platform/byte_cursor.h"
#include "voices/choose_bank_voice.h"

namespace {

// Wider than the bank list: each row shows the instrument's number too, the
// K of the command line's FILE.ibk:K.
constexpr ListBox kInstrumentList = {31, 7, 16, 10, "Instrument:"};

std::string InstrumentRow(const std::vector<VoiceRecord>& voices, int k) {
  char number[8];
  std::snprintf(number, sizeof number, " %3d ", k);
  return number + voices[static_cast<std::size_t>(k - 1)].name.str();
}

// The instrument of an IBK file's voices that the user picks, or 0.
int ChooseInstrument(const std::vector<VoiceRecord>& voices) {
  std::uint8_t row = 1, top = 0;
  return ChooseFromList(kInstrumentList, kIbkInstrumentCount, row, top,
                        [&voices](int k) { return InstrumentRow(voices, k); });
}

}  // namespace

void ImportSongVoice(int slot) {
  const PickedFile picked = PickFile("*.SBI;*.IBK");
  if (picked.name.empty()) return;
  std::vector<std::uint8_t> bytes;
  // No voice file is longer than an IBK file's layout: the rest is not read.
  if (const auto failure = ReadSongFileBytes(picked.file, bytes, kIbkFileBytes)) {
    ShowFileError("import", picked.file, *failure);
    return;
  }
  std::vector<VoiceRecord> voices;
  try {
    voices = ReadVoiceFile(bytes);
  } catch (const pc::FormatError& e) {
    ShowFileError("import", picked.file, e.what());
    return;
  }
  const int chosen = voices.size() == 1 ? 1 : ChooseInstrument(voices);
  if (chosen == 0) return;  // Esc in the list
  ReplaceSongVoice(slot, voices[static_cast<std::size_t>(chosen - 1)]);
}

void ExportSongVoice(int slot) {
  AskFileName("Save .SBI file:", ".SBI", [slot](const SongFile& file) {
    const auto bytes = SerializeSbi(SongVoices.at(static_cast<std::size_t>(slot)));
    if (const auto failure = WriteSongFileBytes(file, bytes)) {
      ShowFileError("export", file, *failure);
    }
  });
}
