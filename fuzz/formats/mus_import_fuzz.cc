// SPDX-License-Identifier: GPL-2.0-or-later
// The .MUS import on any bytes: a file is refused with pc::FormatError or
// read whole into a song of at most 64 patterns with notes of the import's
// table only, "I" commands only at the first line of a pattern, and the song
// before kept where the import keeps it; the song saves and reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/mus_import.h"
#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "platform/byte_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<SongImage> before = [] {
    auto s = NewSongImage();
    s->name = "Before";
    s->voices[31].Reg(1) = 0x55;
    return s;
  }();
  std::unique_ptr<SongImage> song;
  try {
    song = ReadMus(std::span(data, size), *before);
  } catch (const pc::FormatError&) {
    return 0;
  }
  if (song->length > kPatternCount || !(song->name == before->name) ||
      !(song->voices[31] == before->voices[31]))
    std::abort();
  for (int p = 0; p < kPatternCount; ++p)
    for (int l = 0; l < kLinesPerPattern; ++l)
      for (int c = 1; c <= kChannelCount; ++c) {
        const std::uint8_t note = song->NoteAt(p, l, c);
        if (note != 0 && note != 127 && (note < 25 || note > 87)) std::abort();
        const std::uint8_t command = song->CommandAt(p, l, c);
        const bool voice_command = l == 0 && p < song->length;
        if (command != (voice_command ? 31 + c : 0)) std::abort();
      }
  try {
    if (ReadQvm(SerializeSong(*song))->length > song->length) std::abort();
  } catch (const pc::FormatError&) {
    std::abort();
  }
  return 0;
}
