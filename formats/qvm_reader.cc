// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/qvm_reader.h"

#include <array>
#include <string>
#include <string_view>

#include "formats/qvm_format.h"
#include "platform/byte_cursor.h"

namespace {

using pc::ByteCursor;
using pc::FormatError;

std::string_view MagicOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), qvm::kMagicBytes};
}

static_assert(decltype(SongImage::name)::Capacity() == qvm::kTextBytes10);
static_assert(decltype(VoiceRecord::name)::Capacity() == qvm::kVoiceNameBytes);

// A fixed-size text: all N characters, as they are.
template <std::size_t N>
void ReadChars(ByteCursor& in, pc::PString<N>& text, const char* field) {
  text.len = static_cast<std::uint8_t>(N);
  for (char& ch : text.chars)
    ch = static_cast<char>(in.U8(field));
}

void ReadRegisters(ByteCursor& in, VoiceRecord& voice) {
  for (int k = 1; k <= kVoiceRegisterCount; ++k)
    voice.Reg(k) = in.U8("voice register");
}

// --- Version 1.0 -------------------------------------------------------------

void ReadVersion10(ByteCursor& in, SongImage& song) {
  ReadChars(in, song.name, "song name");
  ReadChars(in, song.composer, "composer");
  song.speed = in.U8("speed");
  const std::size_t length_at = in.position();
  song.length = in.U8("song length");
  if (song.length > kPatternCount) {
    throw FormatError("damaged: song length " + std::to_string(song.length) + " at offset " +
                      pc::Hex(length_at) + " is above 64");
  }
  // Channel c plays song voice c - 1: "I00".."I08" at the song's first line.
  for (int c = 1; c <= kChannelCount; ++c)
    song.CommandAt(0, 0, c) = static_cast<std::uint8_t>(31 + c);
  const std::size_t note_bytes = static_cast<std::size_t>(song.length) * kPatternBytes;
  for (std::size_t i = 0; i < note_bytes; ++i)
    song.notes[i] = in.U8("notes");
  for (int v = 0; v < qvm::kVoices10; ++v) {
    VoiceRecord& voice = song.voices[static_cast<std::size_t>(v)];
    ReadChars(in, voice.name, "voice name");
    ReadRegisters(in, voice);
  }
}

// --- Version 1.1 -------------------------------------------------------------

// The bytes up to the next byte 0, cut to 40 characters; the 0 is consumed.
void ReadEndedText(ByteCursor& in, pc::PString<40>& text, const char* field) {
  const std::size_t start = in.position();
  std::string chars;
  for (;;) {
    if (in.AtEnd()) {
      throw FormatError("truncated: " + std::string(field) + " from offset " + pc::Hex(start) +
                        " has no byte 0 at its end");
    }
    const std::uint8_t b = in.U8(field);
    if (b == 0) break;
    if (chars.size() < qvm::kMaxTextLength) chars.push_back(static_cast<char>(b));
  }
  text = chars;
}

std::uint32_t ReadMask(ByteCursor& in, const char* field) {
  std::uint32_t mask = 0;
  for (int i = 0; i < 4; ++i)
    mask = mask << 8 | in.U8(field);
  return mask;
}

constexpr std::array<const char*, kChannelCount + 1> kStreamField = {
    "",
    "channel 1 stream",
    "channel 2 stream",
    "channel 3 stream",
    "channel 4 stream",
    "channel 5 stream",
    "channel 6 stream",
    "channel 7 stream",
    "channel 8 stream",
    "channel 9 stream",
};

[[noreturn]] void RunsPast(const char* field, std::size_t offset) {
  throw FormatError("damaged: " + std::string(field) + " runs past pattern 63 at offset " +
                    pc::Hex(offset));
}

// One channel's stream into the image; raises the song's length where the
// stream reaches further. The image's cells start empty, so a line is only
// written where an event gives it something.
void ReadChannelStream(ByteCursor& in, SongImage& song, int c) {
  const char* field = kStreamField[static_cast<std::size_t>(c)];
  constexpr std::uint8_t kEnded = 255;
  int pattern = 0;  // 0..64: pattern 64, line 0 is where a full stream ends
  int line = 0;
  std::uint8_t countdown = 0;  // empty lines still to come; 255: the stream has ended
  std::uint8_t repeat = 0;
  std::size_t repeat_at = 0;
  for (;;) {
    const bool inside = pattern < kPatternCount;
    if (countdown > 0) {
      // Empty lines may not reach past the store: only the end item is
      // expected at pattern 64, line 0.
      if (!inside) RunsPast(field, in.position());
      --countdown;
    } else {
      for (;;) {
        const std::size_t item_at = in.position();
        const std::uint8_t b = in.U8(field);
        if (b == qvm::kRepeatStart) {
          repeat = in.U8("repeat count") & qvm::kCountMask;
          repeat_at = in.position();
        } else if (b == qvm::kRepeatEnd) {
          if (repeat > 1) {
            in.Seek(repeat_at, "repeat start");
            --repeat;
          }
        } else if (b == qvm::kEnd) {
          if (pattern >= song.length) {
            song.length = static_cast<std::uint8_t>(line == 0 ? pattern : pattern + 1);
          }
          countdown = kEnded;
          break;
        } else {
          if (!inside) RunsPast(field, item_at);
          song.NoteAt(pattern, line, c) = b & 0x7F;
          if (b >= qvm::kLongEvent) {
            const std::uint8_t s = in.U8(field);
            if (s < qvm::kEmptyLines) {
              song.CommandAt(pattern, line, c) = s;
            } else {
              countdown = s & qvm::kCountMask;
              if (s >= qvm::kEmptyAndCommand) song.CommandAt(pattern, line, c) = in.U8(field);
            }
          }
          break;
        }
      }
    }
    if (countdown == kEnded) return;
    if (++line == kLinesPerPattern) {
      line = 0;
      ++pattern;
    }
  }
}

VoiceRecord ReadVoice11(ByteCursor& in) {
  VoiceRecord voice;
  ReadChars(in, voice.name, "voice name");
  in.Skip(1, "voice record's byte 0");
  ReadRegisters(in, voice);
  return voice;
}

void ReadVersion11(ByteCursor& in, SongImage& song) {
  ReadEndedText(in, song.name, "song name");
  ReadEndedText(in, song.composer, "composer");
  song.speed = in.U8("speed");
  std::uint32_t voices = ReadMask(in, "voice mask");
  for (VoiceRecord& voice : song.voices) {
    if (voices & 0x80000000u) voice = ReadVoice11(in);
    voices <<= 1;
  }
  // Bits past channel 9 are never looked at.
  std::uint32_t channels = ReadMask(in, "channel mask");
  for (int c = 1; c <= kChannelCount; ++c) {
    if (channels & 0x80000000u) ReadChannelStream(in, song, c);
    channels <<= 1;
  }
}

}  // namespace

QvmMagic QvmMagicOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < qvm::kMagicBytes) return QvmMagic::kTooShort;
  const std::string_view magic = MagicOf(bytes);
  if (magic == qvm::kMagic10) return QvmMagic::kVersion10;
  if (magic == qvm::kMagic11) return QvmMagic::kVersion11;
  return QvmMagic::kOther;
}

std::unique_ptr<SongImage> ReadQvm(std::span<const std::uint8_t> bytes) {
  ByteCursor in(bytes);
  in.Skip(qvm::kMagicBytes, "magic");
  const QvmMagic magic = QvmMagicOf(bytes);
  if (magic == QvmMagic::kOther) {
    throw FormatError("not a song file: it starts with neither QVM1.0 nor QVM1.1");
  }
  std::unique_ptr<SongImage> song = NewSongImage();
  if (magic == QvmMagic::kVersion10) {
    ReadVersion10(in, *song);
  } else {
    ReadVersion11(in, *song);
  }
  return song;
}
