// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/qvm_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/song_image.h"
#include "tests/formats/qvm_bytes.h"

namespace {

using files_test::Bytes;
using files_test::Channels;
using files_test::NamedVoice;
using files_test::Qvm11;

constexpr std::uint8_t kC4 = 0x31, kI01 = 0x21;

Qvm11 Streams(std::uint32_t channels, std::vector<Bytes> streams) {
  Qvm11 file;
  file.channel_mask = channels;
  file.streams = std::move(streams);
  return file;
}

Qvm11 Voices(std::uint32_t mask, std::vector<VoiceRecord> voices) {
  Qvm11 file;
  file.voice_mask = mask;
  file.voices = std::move(voices);
  return file;
}

Qvm11 Texts(std::string name, std::string composer, std::uint8_t speed) {
  Qvm11 file;
  file.name = std::move(name);
  file.composer = std::move(composer);
  file.speed = speed;
  return file;
}

struct WriterCase {
  const char* name;
  void (*fill)(SongImage& song);
  Qvm11 file;
};

// Songs as the program holds them and the exact bytes of their files.
const WriterCase kWriterCases[] = {
    {"EmptySong", [](SongImage&) {}, {}},
    {"NoteAtTheFirstLine",
     [](SongImage& s) {
       s.length = 1;
       s.NoteAt(0, 0, 1) = kC4;
     },
     Streams(Channels({1}), {{kC4 + 0x80, 0xBF, 0xFE}})},
    {"FirstNoteAtLineTen",
     [](SongImage& s) {
       s.length = 1;
       s.NoteAt(0, 10, 2) = kC4;
     },
     // An empty line and 9 more, then the note and 53 empty lines.
     Streams(Channels({2}), {{0x80, 0x89, kC4 + 0x80, 0x80 + 53, 0xFE}})},
    {"SixtyFiveEmptyLinesThenANote",
     [](SongImage& s) {
       s.length = 2;
       s.NoteAt(1, 1, 9) = kC4;
     },
     Streams(Channels({9}), {{0x80, 0xBF, 0x00, kC4 + 0x80, 0x80 + 62, 0xFE}})},
    {"TwoIdenticalPatterns",
     [](SongImage& s) {
       s.length = 2;
       for (int p = 0; p < 2; ++p) {
         s.NoteAt(p, 0, 1) = kC4;
         s.CommandAt(p, 0, 1) = kI01;
       }
     },
     Streams(Channels({1}), {{0xFC, 0x82, 0xB1, 0xFF, 0x21, 0x7D, 0xFE}})},
    {"FourIdenticalPatternsThenAnother",
     [](SongImage& s) {
       s.length = 5;
       for (int p = 0; p < 4; ++p)
         s.NoteAt(p, 0, 1) = kC4;
       s.NoteAt(4, 0, 1) = 0x20;
       s.CommandAt(4, 5, 1) = 0x41;  // V01 on an empty note
     },
     Streams(Channels({1}), {{0xFC, 0x84, kC4 + 0x80, 0xBF, 0x7D, 0x20 + 0x80, 0x84, 0x80, 0xC0 + 58, 0x41,
                   0xFE}})},
    {"AnEventRunsAcrossThePatternBoundary",
     [](SongImage& s) {
       s.length = 2;
       s.NoteAt(0, 60, 1) = 0x10;
       s.NoteAt(1, 2, 1) = 0x11;
     },
     Streams(Channels({1}), {{0x80, 0xBB, 0x90, 0x85, 0x91, 0xBD, 0xFE}})},
    // Only the Silence voice itself is left out: a voice of that name with
    // registers of its own is stored, or it would play silent once loaded.
    {"TheSilenceVoiceIsNotStored",
     [](SongImage& s) {
       s.voices[0] = NamedVoice("Piano", 0x10);
       s.voices[1] = Silence;
       s.voices[31] = NamedVoice("Bass", 0x20);
     },
     Voices(0x80000001u, {NamedVoice("Piano", 0x10), NamedVoice("Bass", 0x20)})},
    {"ASilenceNamedVoiceWithRegistersOfItsOwnIsStored",
     [](SongImage& s) {
       s.voices[0] = NamedVoice("Piano", 0x10);
       s.voices[1] = NamedVoice("Silence", 0x40);
       s.voices[2] = Silence;
       s.voices[2].Reg(13) = 1;  // one register apart
       s.voices[31] = NamedVoice("Bass", 0x20);
     },
     Voices(0xE0000001u, {NamedVoice("Piano", 0x10), NamedVoice("Silence", 0x40),
                          [] {
                            VoiceRecord v = Silence;
                            v.Reg(13) = 1;
                            return v;
                          }(),
                          NamedVoice("Bass", 0x20)})},
    {"TrailingEmptyPatternsAreNotKept",
     [](SongImage& s) {
       s.length = 5;
       s.NoteAt(2, 0, 1) = kC4;
     },
     // Patterns 0 and 1 are alike (empty): a block of two.
     Streams(Channels({1}), {{0xFC, 0x82, 0x80, 0xBF, 0x7D, kC4 + 0x80, 0xBF, 0xFE}})},
    {"CellsBeyondTheLengthAreNotSaved",
     [](SongImage& s) {
       s.length = 1;
       s.NoteAt(0, 63, 3) = kC4;
       s.NoteAt(3, 0, 4) = kC4;
       s.CommandAt(1, 0, 3) = kI01;
     },
     Streams(Channels({3}), {{0x80, 0xBE, kC4, 0xFE}})},
    {"SixtyFourIdenticalPatterns",
     [](SongImage& s) {
       s.length = 64;
       for (int p = 0; p < 64; ++p)
         s.NoteAt(p, 0, 5) = kC4;
     },
     // A block of 63 and the last pattern on its own.
     Streams(Channels({5}), {{0xFC, 0x80 + 63, kC4 + 0x80, 0xBF, 0x7D, kC4 + 0x80, 0xBF, 0xFE}})},
    {"TextsAreTrimmed",
     [](SongImage& s) {
       s.name = "My song  \b ";
       s.composer = "  Me  ";
       s.speed = 99;
     },
     Texts("My song", "  Me", 99)},
    {"EveryChannelInOrder",
     [](SongImage& s) {
       s.length = 1;
       for (int c = 1; c <= 9; ++c)
         s.NoteAt(0, 63, c) = static_cast<std::uint8_t>(c);
     },
     Streams(0xFF800000u, {{0x80, 0xBE, 1, 0xFE},
                  {0x80, 0xBE, 2, 0xFE},
                  {0x80, 0xBE, 3, 0xFE},
                  {0x80, 0xBE, 4, 0xFE},
                  {0x80, 0xBE, 5, 0xFE},
                  {0x80, 0xBE, 6, 0xFE},
                  {0x80, 0xBE, 7, 0xFE},
                  {0x80, 0xBE, 8, 0xFE},
                  {0x80, 0xBE, 9, 0xFE}})},

    // Cells the plain rules would write wrongly; only a version 1.0 file
    // (notes) or a 1.1 file's third byte (commands) puts them in the grid.
    {"Note125AloneTakesTheLongForm",
     [](SongImage& s) {
       s.length = 1;
       s.NoteAt(0, 0, 1) = 125;
       s.NoteAt(0, 1, 1) = 1;
     },
     Streams(Channels({1}), {{0xFD, 0x00, 0x81, 0xBE, 0xFE}})},
    {"Notes124And126GoShortWithTheirEmptyLinesAfter",
     [](SongImage& s) {
       s.length = 1;
       s.NoteAt(0, 0, 1) = 124;
       s.NoteAt(0, 2, 1) = 126;
     },
     Streams(Channels({1}), {{0x7C, 0x00, 0x7E, 0x80, 0xBC, 0xFE}})},
    {"UncarriedNotesBecome97",
     [](SongImage& s) {
       s.length = 1;
       s.NoteAt(0, 0, 1) = 126;
       s.CommandAt(0, 0, 1) = 0x4A;
       s.NoteAt(0, 1, 1) = 200;
     },
     Streams(Channels({1}), {{97 + 0x80, 0x4A, 97 + 0x80, 0xBE, 0xFE}})},
    // Found by the fuzzer: patterns that differ only in notes stored alike
    // are stored as one block, or the song read back would save otherwise.
    {"PatternsAlikeAsStoredAreOneBlock",
     [](SongImage& s) {
       s.length = 2;
       s.NoteAt(0, 0, 1) = 200;
       s.NoteAt(1, 0, 1) = 201;
     },
     Streams(Channels({1}), {{0xFC, 0x82, 97 + 0x80, 0xBF, 0x7D, 0xFE}})},
    {"CommandsOf128AndMoreGoAsAThirdByte",
     [](SongImage& s) {
       s.length = 1;
       s.NoteAt(0, 0, 1) = 1;
       s.CommandAt(0, 0, 1) = 200;
       s.CommandAt(0, 1, 1) = 0xFF;
     },
     Streams(Channels({1}), {{0x81, 0xC0, 200, 0x80, 0xC0 + 62, 0xFF, 0xFE}})},
    {"TextsEndAtAByteZero",
     [](SongImage& s) {
       s.name.len = 40;
       s.name.chars = {};
       s.name.chars[0] = 'T';
       s.composer = std::string("A\0B", 3);
     },
     Texts("T", "A", 8)},
};

class Writer : public ::testing::TestWithParam<WriterCase> {};

TEST_P(Writer, WritesTheExactBytes) {
  auto song = NewSongImage();
  GetParam().fill(*song);
  EXPECT_EQ(SerializeSong(*song), GetParam().file.Build());
}

INSTANTIATE_TEST_SUITE_P(Songs, Writer, ::testing::ValuesIn(kWriterCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Writer, TheEmptySongIsThirtySixBytes) {
  const Bytes bytes = SerializeSong(*NewSongImage());
  const std::string expected("QVM1.1Quavermill\0Kestrelix\0\x08\0\0\0\0\0\0\0\0", 36);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(Writer, TheSongInMemoryIsWrittenAsItsImage) {
  AllocatePatternStore();
  NewSong();
  SongLength = 3;
  NoteAt(2, 7, 4) = 0x33;
  CommandAt(0, 0, 1) = 0x44;
  SongVoices[5] = NamedVoice("Organ", 3);
  SongName = "In memory";
  EXPECT_EQ(SerializeSong(), SerializeSong(*CaptureSongImage()));
  EXPECT_EQ(SerializeSong()[6], 'I');
}

TEST(Writer, LastPatternLooksBelowTheLengthOnly) {
  auto song = NewSongImage();
  song->length = 3;
  song->CommandAt(1, 63, 2) = 1;
  song->NoteAt(3, 0, 2) = 1;
  song->NoteAt(63, 63, 9) = 1;
  const SongView view = ViewOf(*song);
  EXPECT_EQ(LastPattern(view, 1), kNoPattern);
  EXPECT_EQ(LastPattern(view, 2), 1);
  EXPECT_EQ(LastPattern(view, 9), kNoPattern);
  song->length = 64;
  EXPECT_EQ(LastPattern(ViewOf(*song), 9), 63);
  song->length = 200;  // more than the store holds: it is read as 64
  EXPECT_EQ(LastPattern(ViewOf(*song), 9), 63);
  song->length = 0;
  EXPECT_EQ(LastPattern(ViewOf(*song), 2), kNoPattern);
}

TEST(Writer, StoredNoteKeepsEveryNoteTheGrammarCarries) {
  for (int note = 0; note < 256; ++note) {
    for (const int command : {0, 1, 127, 128, 255}) {
      const auto n = static_cast<std::uint8_t>(note);
      const auto c = static_cast<std::uint8_t>(command);
      const bool carried = note < 128 && !((note == 124 || note == 126) && command != 0);
      EXPECT_EQ(StoredNote(n, c), carried ? n : kUncarriedNote) << note << " " << command;
    }
  }
}

}  // namespace
