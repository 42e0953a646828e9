// SPDX-License-Identifier: GPL-2.0-or-later
// A song that keeps all nine channels busy, for tests and benchmarks; the
// machine under it is set up by render::PrepareProgramMachine.
#pragma once

#include <cstdint>

#include "engine/cell_names.h"
#include "engine/song.h"

namespace qm_test {

// Four voices of different shapes in song voices 0..3.
inline void FillBusyVoices() {
  for (int v = 0; v < 4; ++v) {
    VoiceRecord voice = Silence;
    voice.registers = {0x01, 0x01, 0x10, 0x00, 0xF2, 0xF4, 0x24, 0x46, 0, 0, 0x06, 0x00, 0x00};
    voice.Reg(1) = static_cast<std::uint8_t>(0x01 + v);
    voice.Reg(11) = static_cast<std::uint8_t>(v * 2);
    SongVoices[static_cast<std::size_t>(v)] = voice;
  }
}

// Patterns 0..patterns-1 with a note or a note-off in every cell of all nine
// channels, voice selections every 8 lines and volumes between them.
// every_line_worst: a voice selection and a note in every cell instead, so
// that every line is the heaviest a line can be (144 register writes).
inline void FillBusySong(int patterns, std::uint8_t speed, bool every_line_worst = false) {
  FillBusyVoices();
  SongLength = static_cast<std::uint8_t>(patterns);
  SongSpeed = speed;
  for (int p = 0; p < patterns; ++p) {
    for (int l = 0; l < kLinesPerPattern; ++l) {
      for (int c = 1; c <= kChannelCount; ++c) {
        const int n = (l * 7 + c * 5 + p * 3) % 100;
        NoteAt(p, l, c) = static_cast<std::uint8_t>(n < 96 ? n + 1 : kNoteOff);
        if (every_line_worst) {
          NoteAt(p, l, c) = static_cast<std::uint8_t>(n % 96 + 1);
          CommandAt(p, l, c) = static_cast<std::uint8_t>(kFirstVoiceCommand + (c + l) % 4);
        } else if (l % 8 == 0) {
          CommandAt(p, l, c) = static_cast<std::uint8_t>(kFirstVoiceCommand + (c + l / 8) % 4);
        } else if (l % 8 == 4) {
          CommandAt(p, l, c) = static_cast<std::uint8_t>(kFirstVolumeCommand + (l * c) % 64);
        }
      }
    }
  }
}

}  // namespace qm_test
