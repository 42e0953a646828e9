// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/qvm_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/qvm_writer.h"
#include "platform/byte_cursor.h"
#include "tests/formats/qvm_bytes.h"

namespace {

using files_test::Bytes;
using files_test::Channels;
using files_test::NamedVoice;
using files_test::Qvm10;
using files_test::Qvm11;

Bytes WithStreams(std::uint32_t channels, std::vector<Bytes> streams) {
  Qvm11 file;
  file.channel_mask = channels;
  file.streams = std::move(streams);
  return file.Build();
}

// The note of (p, l, c) in the version 1.0 files below.
std::uint8_t TenNote(int p, int l, int c) {
  return static_cast<std::uint8_t>((p * 64 + l + c) % 97);
}

TEST(ReaderVersion10, TwoPatternsAre1447BytesWithCommandsOnlyAtTheFirstLine) {
  const Bytes file = Qvm10(2, TenNote);
  ASSERT_EQ(file.size(), 1447u);
  const auto song = ReadQvm(file);
  EXPECT_EQ(song->length, 2);
  EXPECT_EQ(song->speed, 6);
  EXPECT_EQ(song->name.size(), 40u);
  EXPECT_EQ(song->name, "Old song" + std::string(32, ' '));
  for (int p = 0; p < 64; ++p)
    for (int l = 0; l < 64; ++l)
      for (int c = 1; c <= 9; ++c) {
        ASSERT_EQ(song->NoteAt(p, l, c), p < 2 ? TenNote(p, l, c) : 0) << p << " " << l;
        ASSERT_EQ(song->CommandAt(p, l, c), p == 0 && l == 0 ? 31 + c : 0) << p << " " << l;
      }
}

TEST(ReaderVersion10, ThreePatternsAndNineVoices) {
  const auto song = ReadQvm(Qvm10(3, TenNote));
  EXPECT_EQ(song->length, 3);
  EXPECT_EQ(song->NoteAt(2, 63, 9), TenNote(2, 63, 9));
  for (int v = 0; v < 9; ++v) {
    const VoiceRecord& voice = song->voices[static_cast<std::size_t>(v)];
    EXPECT_EQ(voice.name, "Ten " + std::to_string(v) + "     ");
    for (int k = 1; k <= 13; ++k)
      EXPECT_EQ(voice.Reg(k), v + k);
  }
  for (int v = 9; v < 32; ++v)
    EXPECT_EQ(song->voices[static_cast<std::size_t>(v)], Silence) << v;
}

TEST(ReaderVersion10, KeepsAllFortyCharactersAndEveryNoteByte) {
  const auto song = ReadQvm(Qvm10(
      1, [](int, int l, int) { return static_cast<std::uint8_t>(l * 4); },
      std::string("Padded\0\0\0", 9), "x"));
  EXPECT_EQ(song->name.size(), 40u);
  EXPECT_EQ(song->name.view().substr(0, 9), std::string_view("Padded\0\0\0", 9));
  EXPECT_EQ(song->NoteAt(0, 63, 1), 252);
}

TEST(ReaderVersion10, LengthZeroReadsTheVoicesRightAfterTheHeader) {
  const auto song = ReadQvm(Qvm10(0, TenNote));
  EXPECT_EQ(song->length, 0);
  EXPECT_EQ(song->voices[8].name, "Ten 8     ");
  EXPECT_EQ(song->CommandAt(0, 0, 1), 32);
}

TEST(ReaderVersion11, TheEmptySong) {
  const Bytes file = SerializeSong(*NewSongImage());
  const auto song = ReadQvm(file);
  EXPECT_EQ(*song, *NewSongImage());
  EXPECT_EQ(song->length, 0);
}

TEST(ReaderVersion11, NamesAreCutToFortyAndAByteZeroAloneIsEmpty) {
  Qvm11 file;
  file.name = std::string(45, 'n');
  file.composer = "";
  const auto song = ReadQvm(file.Build());
  EXPECT_EQ(song->name, std::string(40, 'n'));
  EXPECT_TRUE(song->composer.empty());
  EXPECT_EQ(song->speed, 8);
}

TEST(ReaderVersion11, VoicesByTheMaskSkippingTheirByteZero) {
  Qvm11 file;
  file.voice_mask = 0x40000001u;
  file.voices = {NamedVoice("Flute", 1), NamedVoice("Drum", 2)};
  Bytes bytes = file.Build();
  bytes[6 + 11 + 10 + 1 + 4 + 10] = 0x99;  // the first record's byte 0: skipped
  const auto song = ReadQvm(bytes);
  EXPECT_EQ(song->voices[1], NamedVoice("Flute", 1));
  EXPECT_EQ(song->voices[31], NamedVoice("Drum", 2));
  EXPECT_EQ(song->voices[0], Silence);
}

// One stream into channel 4, and what it gives.
struct StreamCase {
  const char* name;
  Bytes stream;
  std::uint8_t length;
  std::vector<std::tuple<int, int, std::uint8_t, std::uint8_t>> cells;  // p, l, note, command
};

const StreamCase kStreamCases[] = {
    {"RepeatOfFourFillsFourPatterns",
     {0xFC, 0x84, 0xB1, 0xFF, 0x21, 0x7D, 0xFE},
     4,
     {{0, 0, 0x31, 0x21}, {1, 0, 0x31, 0x21}, {2, 0, 0x31, 0x21}, {3, 0, 0x31, 0x21}}},
    {"RepeatCount80ReadsTheBlockOnce", {0xFC, 0x80, 0xB1, 0xBF, 0x7D, 0xFE}, 1, {{0, 0, 0x31, 0}}},
    {"RepeatCount81ReadsTheBlockOnce", {0xFC, 0x81, 0xB1, 0xBF, 0x7D, 0xFE}, 1, {{0, 0, 0x31, 0}}},
    {"RepeatCountIgnoresBitSix",
     {0xFC, 0xC2, 0xB1, 0xBF, 0x7D, 0xFE},
     2,
     {{0, 0, 0x31, 0}, {1, 0, 0x31, 0}}},
    {"EndInTheMiddleOfPatternTwo", {0x80, 0xBF, 0x80, 0xBF, 0x85, 0x9F, 0xFE}, 3, {{2, 0, 5, 0}}},
    {"EndAtLineZeroOfPatternTwo", {0x80, 0xBF, 0x85, 0xBF, 0xFE}, 2, {{1, 0, 5, 0}}},
    {"ShortEventsAndEveryLongForm",
     {0x05, 0x86, 0x47, 0x87, 0x81, 0x88, 0xC1, 0x48, 0x00, 0xFD, 0x00, 0xFE},
     1,
     {{0, 0, 5, 0}, {0, 1, 6, 0x47}, {0, 2, 7, 0}, {0, 4, 8, 0x48}, {0, 6, 0, 0}, {0, 7, 125, 0}}},
    {"CommandsOf128AndMoreFromTheThirdByte",
     {0x81, 0xC0, 200, 0x80, 0xC0 + 62, 0xFF, 0xFE},
     1,
     {{0, 0, 1, 200}, {0, 1, 0, 0xFF}}},
    {"ARepeatEndWithoutAStartIsPassedOver", {0x7D, 0x81, 0xBF, 0xFE}, 1, {{0, 0, 1, 0}}},
};

class Streams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Streams, FillTheChannelAndSetTheLength) {
  const auto song = ReadQvm(WithStreams(Channels({4}), {GetParam().stream}));
  EXPECT_EQ(song->length, GetParam().length);
  auto expected = NewSongImage();
  for (const auto& [p, l, note, command] : GetParam().cells) {
    expected->NoteAt(p, l, 4) = note;
    expected->CommandAt(p, l, 4) = command;
  }
  expected->length = GetParam().length;
  EXPECT_EQ(*song, *expected);
}

INSTANTIATE_TEST_SUITE_P(Hand, Streams, ::testing::ValuesIn(kStreamCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(ReaderVersion11, ANoteInPattern63EndsAtPattern64LineZero) {
  Bytes stream;
  for (int p = 0; p < 63; ++p) {
    stream.push_back(0x80);
    stream.push_back(0xBF);
  }
  stream.insert(stream.end(), {0xB1, 0xBF, 0xFE});
  const auto song = ReadQvm(WithStreams(Channels({9}), {stream}));
  EXPECT_EQ(song->length, 64);
  EXPECT_EQ(song->NoteAt(63, 0, 9), 0x31);
}

TEST(ReaderVersion11, TheLengthIsTheLongestStream) {
  const auto song = ReadQvm(
      WithStreams(Channels({1, 2, 3}),
                  {{0x81, 0xBF, 0xFE}, {0x80, 0xBF, 0x80, 0xBF, 0x00, 0x02, 0xFE}, {0xFE}}));
  EXPECT_EQ(song->length, 3);
  EXPECT_EQ(song->NoteAt(2, 1, 2), 2);
}

TEST(ReaderVersion11, ChannelBitsPastNineAreNeverLookedAt) {
  const auto song = ReadQvm(WithStreams(Channels({9}) | 0x007FFFFFu, {{0x81, 0xBF, 0xFE}}));
  EXPECT_EQ(song->NoteAt(0, 0, 9), 1);
}

TEST(Magic, IsComparedExactly) {
  const auto of = [](const std::string& s) { return QvmMagicOf(Bytes(s.begin(), s.end())); };
  EXPECT_EQ(of("QVM1.0 and more"), QvmMagic::kVersion10);
  EXPECT_EQ(of("QVM1.1"), QvmMagic::kVersion11);
  EXPECT_EQ(of("QVM1.2xxxxx"), QvmMagic::kOther);
  EXPECT_EQ(of("qvm1.1xxxxx"), QvmMagic::kOther);
  EXPECT_EQ(of("QVM1."), QvmMagic::kTooShort);
  EXPECT_EQ(of(""), QvmMagic::kTooShort);
}

// A damaged file: nothing is read into a song, and the error names the field.
struct DamagedCase {
  const char* name;
  Bytes file;
  const char* says;
};

Bytes Cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

Bytes Version10Length(std::uint8_t n) {
  Bytes b = Qvm10(1, TenNote);
  b[87] = n;
  return b;
}

std::vector<DamagedCase> DamagedCases() {
  Qvm11 header;
  header.voice_mask = 0x80000000u;
  header.voices = {NamedVoice("Voice", 1)};
  const Bytes with_voice = header.Build();
  Bytes past;
  for (int p = 0; p < 64; ++p)
    past.insert(past.end(), {0x80, 0xBF});
  Bytes past_event = past;
  past_event.insert(past_event.end(), {0x81, 0xFE});
  // An event at line 1 of pattern 63 whose 63 empty lines reach line 1 of
  // pattern 64.
  Bytes past_lines(past.begin(), past.end() - 2);
  past_lines.insert(past_lines.end(), {0x00, 0x81, 0xBF, 0xFE});
  return {
      {"TooShortForAMagic", {'Q', 'V', 'M'}, "magic"},
      {"Version10Truncated", Cut(Qvm10(2, TenNote), 1446), "voice register"},
      {"Version10WithoutItsNotes", Cut(Qvm10(2, TenNote), 500), "notes"},
      {"Version10LengthAbove64", Version10Length(65), "song length 65"},
      {"NameWithoutItsByteZero", Bytes{'Q', 'V', 'M', '1', '.', '1', 'a', 'b'}, "song name"},
      {"ComposerWithoutItsByteZero", Bytes{'Q', 'V', 'M', '1', '.', '1', 'a', 0, 'b'}, "composer"},
      {"VoiceCutShort", Cut(with_voice, with_voice.size() - 10), "voice"},
      {"StreamWithoutItsEnd", WithStreams(Channels({2}), {{0x81, 0xBF, 0x82}}), "channel 2 stream"},
      {"StreamCutInAnEvent", WithStreams(Channels({3}), {{0x81}}), "channel 3 stream"},
      {"MissingStream", WithStreams(Channels({1, 5}), {{0xFE}}), "channel 5 stream"},
      {"EventPastPattern63", WithStreams(Channels({6}), {past_event}), "past pattern 63"},
      {"EmptyLinesPastPattern63", WithStreams(Channels({7}), {past_lines}), "past pattern 63"},
      {"RepeatCountMissing", WithStreams(Channels({1}), {{0xFC}}), "repeat count"},
      {"NotASongFile", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a song file"},
  };
}

class Damaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(Damaged, IsRefusedNamingTheField) {
  try {
    ReadQvm(GetParam().file);
    ADD_FAILURE() << "read a damaged file";
  } catch (const pc::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Damaged, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
