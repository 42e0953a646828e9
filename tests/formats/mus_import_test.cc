// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/mus_import.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/cell_names.h"
#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "platform/byte_cursor.h"
#include "tests/formats/qvm_bytes.h"

namespace {

using files_test::Bytes;
using files_test::NamedVoice;

// A .MUS file of length byte L: row r holds (r % 64 + c) % 70 in channel c,
// voice v registers 1..11 = 10 v + k, speed byte b; long enough for its rows.
Bytes MusFile(std::uint8_t length, std::uint8_t speed = 10) {
  const std::size_t rows = (length + 1u) * 16u;
  Bytes b(std::max<std::size_t>(kMusLengthOffset + 1, rows * kMusRowBytes), 0xEE);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 1; c <= 9; ++c)
      b[r * kMusRowBytes + c - 1] = static_cast<std::uint8_t>((r % 64 + c) % 70);
  // The voices and the two settings lie where the rows of a long song run.
  if (rows * kMusRowBytes <= kMusVoicesOffset) {
    for (std::size_t v = 0; v < 9; ++v)
      for (std::size_t k = 1; k <= 11; ++k)
        b[kMusVoicesOffset + 11 * v + k - 1] = static_cast<std::uint8_t>(10 * v + k);
  }
  b[kMusSpeedOffset] = speed;
  b[kMusLengthOffset] = length;
  return b;
}

std::uint8_t Mapped(std::uint8_t row_byte) {
  return row_byte == 0 ? 0 : row_byte <= 63 ? row_byte + 24 : 127;
}

// The song the import goes into: its name, composer, voices 9..31 and wave
// selects stay.
std::unique_ptr<SongImage> Before() {
  auto s = NewSongImage();
  s->name = "Before";
  s->composer = "Kept";
  for (std::size_t v = 0; v < 32; ++v)
    s->voices[v] = NamedVoice("Old", static_cast<std::uint8_t>(v));
  s->NoteAt(63, 63, 9) = 5;  // every cell is cleared
  s->CommandAt(40, 0, 1) = 33;
  s->length = 12;
  return s;
}

struct LengthCase {
  std::uint8_t length_byte;
  std::uint8_t song_length;
  int rows;
};

class MusLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(MusLengths, ReadTheRowsTheLengthAsksForAndAddTheVoiceCommands) {
  const LengthCase& c = GetParam();
  const Bytes file = MusFile(c.length_byte);
  const auto song = ReadMus(file, *Before());
  EXPECT_EQ(song->length, c.song_length);
  for (int r = 0; r < 64 * 64; ++r) {
    const int p = r / 64, l = r % 64;
    for (int ch = 1; ch <= 9; ++ch) {
      // Rows past offset 16128 are read like any other, voices and the two
      // settings included.
      const std::size_t at = static_cast<std::size_t>(r) * kMusRowBytes + ch - 1;
      const std::uint8_t note = r < c.rows ? Mapped(file[at]) : 0;
      if (r < c.rows && at < kMusVoicesOffset) {
        ASSERT_EQ(file[at], (l + ch) % 70);
      }
      ASSERT_EQ(song->NoteAt(p, l, ch), note) << p << " " << l << " " << ch;
      const std::uint8_t command = l == 0 && p < c.song_length ? 31 + ch : 0;
      ASSERT_EQ(song->CommandAt(p, l, ch), command) << p << " " << l << " " << ch;
    }
  }
  // The song holds every row read, so a save keeps them all.
  const auto saved = ReadQvm(SerializeSong(*song));
  EXPECT_EQ(saved->length, c.song_length);
  for (int r = 0; r < c.rows; ++r) {
    for (int ch = 1; ch <= 9; ++ch)
      ASSERT_EQ(saved->NoteAt(r / 64, r % 64, ch), song->NoteAt(r / 64, r % 64, ch)) << r;
  }
}

// The length is (L + 4) div 4 patterns, those that hold the (L + 1) * 16
// rows read: with (L + 3) div 4, for L a multiple of 4 the last 16 rows lay
// outside the song, showed in the grid and were not saved.
INSTANTIATE_TEST_SUITE_P(Files, MusLengths,
                         ::testing::Values(LengthCase{0, 1, 16}, LengthCase{3, 1, 64},
                                           LengthCase{4, 2, 80}, LengthCase{7, 2, 128},
                                           LengthCase{8, 3, 144}, LengthCase{84, 22, 1360},
                                           LengthCase{255, 64, 4096}),
                         [](const auto& test_info) {
                           return "L" + std::to_string(test_info.param.length_byte);
                         });

TEST(Mus, RowBytesMapToNotes) {
  Bytes file = MusFile(0);
  const std::uint8_t row[9] = {0, 1, 63, 64, 200, 255, 30, 0, 0};
  std::copy(std::begin(row), std::end(row), file.begin());
  const auto song = ReadMus(file, *Before());
  const std::string names[9] = {"...", "C-2", "D-7", "OFF", "OFF", "OFF", "F-4", "...", "..."};
  for (int c = 1; c <= 9; ++c)
    EXPECT_EQ(NoteName(song->NoteAt(0, 0, c)), names[c - 1]) << c;
}

TEST(Mus, SpeedIsTwelveTenthsOfTheByteKeptToEightBits) {
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0, 0},     {6, 7},   {10, 12}, {83, 99},
                                                         {213, 255}, {214, 0}, {255, 50}};
  for (const auto& [byte, speed] : cases)
    EXPECT_EQ(ReadMus(MusFile(1, byte), *Before())->speed, speed) << int{byte};
}

TEST(Mus, VoicesZeroToEightComeFromTheFileTheRestStays) {
  const auto before = Before();
  const auto song = ReadMus(MusFile(2), *before);
  for (int v = 0; v < 9; ++v) {
    const VoiceRecord& voice = song->voices[static_cast<std::size_t>(v)];
    EXPECT_EQ(voice.name, "Voice" + std::to_string(v) + "    ");
    for (int k = 1; k <= 11; ++k)
      EXPECT_EQ(voice.Reg(k), 10 * v + k) << v << " " << k;
    EXPECT_EQ(voice.Reg(12), before->voices[static_cast<std::size_t>(v)].Reg(12));
    EXPECT_EQ(voice.Reg(13), before->voices[static_cast<std::size_t>(v)].Reg(13));
  }
  for (std::size_t v = 9; v < 32; ++v)
    EXPECT_EQ(song->voices[v], before->voices[v]) << v;
  EXPECT_EQ(song->name, "Before");
  EXPECT_EQ(song->composer, "Kept");
}

TEST(Mus, AFileTooShortIsRefused) {
  const struct {
    std::size_t size;
    std::uint8_t length;
    const char* says;
  } cases[] = {
      {0, 0, "length byte"},
      {kMusLengthOffset, 0, "length byte"},
      // L = 100 asks for 1616 rows, 19392 bytes.
      {kMusLengthOffset + 1, 100, "note row"},
      {1616 * 12 - 1, 100, "note row"},
  };
  for (const auto& c : cases) {
    Bytes file = MusFile(c.length);
    file.resize(c.size);
    try {
      ReadMus(file, *Before());
      ADD_FAILURE() << c.size;
    } catch (const pc::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  Bytes whole = MusFile(100);
  whole.resize(1616 * 12);
  EXPECT_EQ(ReadMus(whole, *Before())->length, 26);
}

}  // namespace
