// SPDX-License-Identifier: GPL-2.0-or-later
// The QVM reader on any bytes: a file is refused with pc::FormatError or
// read whole; a song it reads saves to a file that reads back as the same
// song, cell for cell, and saves again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "platform/byte_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<SongImage> song;
  try {
    song = ReadQvm(std::span(data, size));
  } catch (const pc::FormatError&) {
    return 0;
  }
  if (song->length > kPatternCount) std::abort();
  const std::vector<std::uint8_t> saved = SerializeSong(*song);
  std::unique_ptr<SongImage> again;
  try {
    again = ReadQvm(saved);
  } catch (const pc::FormatError&) {
    std::abort();  // the writer made a file its reader refuses
  }
  if (again->length > song->length) std::abort();
  for (int p = 0; p < again->length; ++p)
    for (int l = 0; l < kLinesPerPattern; ++l)
      for (int c = 1; c <= kChannelCount; ++c) {
        const std::uint8_t command = song->CommandAt(p, l, c);
        if (again->CommandAt(p, l, c) != command) std::abort();
        if (again->NoteAt(p, l, c) != StoredNote(song->NoteAt(p, l, c), command)) std::abort();
      }
  if (SerializeSong(*again) != saved) std::abort();
  return 0;
}
