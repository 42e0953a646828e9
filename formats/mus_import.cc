// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/mus_import.h"

#include <string>

#include "engine/cell_names.h"
#include "platform/byte_cursor.h"

namespace {

constexpr int kMusVoices = 9;
constexpr int kMusVoiceRegisters = 11;
constexpr int kLinesPerLengthUnit = 16;

std::uint8_t MappedNote(std::uint8_t row_byte) {
  if (row_byte == 0) return kNoteEmpty;
  // 1 is "C-2": 24 note bytes above the file's.
  constexpr int kNoteOffset = 24;
  constexpr std::uint8_t kLastMusNote = 63;
  return row_byte <= kLastMusNote ? static_cast<std::uint8_t>(row_byte + kNoteOffset) : kNoteOff;
}

}  // namespace

std::unique_ptr<SongImage> ReadMus(std::span<const std::uint8_t> bytes, const SongImage& before) {
  if (bytes.size() <= kMusLengthOffset) {
    throw pc::FormatError("truncated: the file ends at offset " + pc::Hex(bytes.size()) +
                          ", before its length byte at offset " + pc::Hex(kMusLengthOffset));
  }
  pc::ByteCursor in(bytes);
  auto song = std::make_unique<SongImage>(before);

  in.Seek(kMusSpeedOffset, "speed byte");
  // 6 gives 7, 10 gives 12; from 214 on only the low 8 bits are kept.
  song->speed = static_cast<std::uint8_t>(in.U8("speed byte") * 12 / 10);
  in.Seek(kMusLengthOffset, "length byte");
  const std::uint8_t length_units = in.U8("length byte");

  in.Seek(kMusVoicesOffset, "voices");
  for (int v = 0; v < kMusVoices; ++v) {
    VoiceRecord& voice = song->voices[static_cast<std::size_t>(v)];
    voice.name = std::string("Voice") + static_cast<char>('0' + v) + "    ";
    for (int k = 1; k <= kMusVoiceRegisters; ++k)
      voice.Reg(k) = in.U8("voice register");
  }

  song->notes.fill(0);
  song->commands.fill(0);
  in.Seek(0, "note rows");
  const int rows = (length_units + 1) * kLinesPerLengthUnit;
  for (int r = 0; r < rows; ++r) {
    for (int c = 1; c <= kChannelCount; ++c)
      song->NoteAt(r / kLinesPerPattern, r % kLinesPerPattern, c) = MappedNote(in.U8("note row"));
    in.Skip(kMusRowBytes - kChannelCount, "note row");
  }

  // The patterns that hold every row read, (L + 1) * 16: the length byte
  // says L * 16 lines, but the import reads 16 more, and (L + 3) div 4 left
  // them outside the song (unsaved) for L a multiple of 4.
  song->length = static_cast<std::uint8_t>((length_units + 4) / 4);
  for (int p = 0; p < song->length; ++p) {
    for (int c = 1; c <= kChannelCount; ++c)
      song->CommandAt(p, 0, c) = static_cast<std::uint8_t>(kFirstVoiceCommand + c - 1);
  }
  return song;
}
