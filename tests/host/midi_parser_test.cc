// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI bytes to notes: running status, velocity 0, real-time bytes inside
// messages, system exclusive and system common messages, garbage; in one
// piece and byte by byte, as drivers may hand them over.
#include "host/midi_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

MidiNoteMessage On(std::uint8_t ch, std::uint8_t note, std::uint8_t v) {
  return {true, ch, note, v};
}
MidiNoteMessage Off(std::uint8_t ch, std::uint8_t note) {
  return {false, ch, note, 0};
}

struct Case {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::vector<MidiNoteMessage> notes;
};

std::vector<Case> Cases() {
  return {
      {"NoteOnAndOff", {0x90, 60, 100, 0x80, 60, 64}, {On(0, 60, 100), Off(0, 60)}},
      {"VelocityZeroIsOff", {0x93, 62, 0}, {Off(3, 62)}},
      {"RunningStatus",
       {0x90, 60, 100, 64, 90, 60, 0, 64, 0},
       {On(0, 60, 100), On(0, 64, 90), Off(0, 60), Off(0, 64)}},
      {"ChannelsApart", {0x9F, 1, 2, 0x8A, 3, 4}, {On(15, 1, 2), Off(10, 3)}},
      {"RealTimeInsideAMessage",
       {0x90, 0xF8, 60, 0xFE, 100, 0xFA, 61, 0xFC, 1},
       {On(0, 60, 100), On(0, 61, 1)}},
      {"DataWithoutStatusIsDropped", {60, 100, 0x00, 0x7F, 0x90, 61, 1}, {On(0, 61, 1)}},
      {"OtherChannelMessagesAreReadOver",
       {0xB0, 64, 127, 0xC0, 5, 0xD0, 9, 0xE0, 0, 64, 0xA0, 60, 10, 0x90, 62, 5},
       {On(0, 62, 5)}},
      {"RunningStatusOfAProgramChange", {0xC0, 1, 2, 3, 0x90, 60, 9}, {On(0, 60, 9)}},
      {"SysexIsSkippedAndEndsRunningStatus",
       {0x90, 60, 1, 0xF0, 0x10, 60, 100, 0x7E, 0xF7, 61, 1, 0x91, 62, 2},
       {On(0, 60, 1), On(1, 62, 2)}},
      {"SysexEndedByAStatusByte", {0xF0, 1, 2, 0x90, 60, 3}, {On(0, 60, 3)}},
      {"SystemCommonTakesItsDataAndEndsRunningStatus",
       {0x90, 60, 1, 0xF2, 0x10, 0x20, 61, 1, 0xF3, 5, 0xF1, 7, 0xF6, 0x90, 63, 4},
       {On(0, 60, 1), On(0, 63, 4)}},
      {"AMessageCutShortIsDropped", {0x90, 60, 0x80, 61, 0, 0x90, 62}, {Off(0, 61)}},
      {"UndefinedStatusBytes",
       {0x90, 60, 1, 0xF4, 61, 1, 0xF5, 0xF9, 0xFD, 0x92, 1, 1},
       {On(0, 60, 1), On(2, 1, 1)}},
  };
}

class MidiParserTest : public testing::TestWithParam<Case> {};

TEST_P(MidiParserTest, InOnePieceAndByteByByte) {
  const Case& c = GetParam();
  std::vector<MidiNoteMessage> whole;
  MidiParser one;
  one.Feed(c.bytes, [&](const MidiNoteMessage& m) { whole.push_back(m); });
  EXPECT_EQ(whole, c.notes);
  std::vector<MidiNoteMessage> pieces;
  MidiParser parser;
  for (const std::uint8_t b : c.bytes)
    parser.Feed(std::span(&b, 1), [&](const MidiNoteMessage& m) { pieces.push_back(m); });
  EXPECT_EQ(pieces, c.notes);
}

INSTANTIATE_TEST_SUITE_P(Streams, MidiParserTest, testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

TEST(MidiParser, NeverEmitsOutOfRangeValuesWhateverItIsFed) {
  // Every byte value in a long pseudo-random stream: notes stay MIDI's.
  MidiParser parser;
  std::uint32_t x = 12345;
  int notes = 0;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    const auto b = static_cast<std::uint8_t>(x >> 16);
    parser.Feed(std::span(&b, 1), [&](const MidiNoteMessage& m) {
      ++notes;
      EXPECT_LT(m.channel, 16);
      EXPECT_LT(m.note, 128);
      EXPECT_LT(m.velocity, 128);
      EXPECT_EQ(m.on, m.velocity != 0);
    });
  }
  EXPECT_GT(notes, 0);
}

}  // namespace
}  // namespace host
