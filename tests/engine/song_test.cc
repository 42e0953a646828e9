// SPDX-License-Identifier: GPL-2.0-or-later
// The song in memory: the grid's byte layout, the voice record, the Silence
// voice and the empty song that NewSong makes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine_fixture.h"

namespace {

using SongTest = EngineTest;

TEST_F(SongTest, CellsSitAtTheirPlaneOffsets) {
  struct Case {
    int pattern, line, channel;
    std::size_t offset;
  };
  const Case cases[] = {
      {0, 0, 1, 0},    {0, 0, 9, 8},      {0, 1, 1, 9},       {1, 0, 1, 576},
      {2, 3, 4, 1182}, {63, 0, 1, 36288}, {63, 63, 9, 36863},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << "," << c.line << "," << c.channel);
    EXPECT_EQ(PatternCellOffset(c.pattern, c.line, c.channel), c.offset);
    EXPECT_EQ(&NoteAt(c.pattern, c.line, c.channel), NotePlane->data() + c.offset);
    EXPECT_EQ(&CommandAt(c.pattern, c.line, c.channel), CommandPlane->data() + c.offset);
  }
  EXPECT_EQ(NotePlane->size(), 36864u);
  EXPECT_EQ(CommandPlane->size(), 36864u);
}

TEST_F(SongTest, SilenceIsItsTwentyFourBytes) {
  const std::array<std::uint8_t, 24> bytes = {
      10,   'S',  'i',  'l',  'e',  'n',  'c',  'e',  ' ',  ' ',  ' ',  0x01,
      0x01, 0x3F, 0x3F, 0x00, 0x00, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(std::memcmp(&Silence, bytes.data(), bytes.size()), 0);
  EXPECT_EQ(Silence.name, "Silence   ");
}

TEST_F(SongTest, NewSongEmptiesTheSongAndLeavesThePlayerAndBankAlone) {
  VoiceRecord odd = Silence;
  odd.name = "Odd voice";
  odd.registers.fill(0x5A);
  NoteAt(0, 0, 1) = 49;
  CommandAt(17, 40, 5) = 70;
  NoteAt(63, 63, 9) = 127;
  CommandAt(63, 63, 9) = 255;
  SongVoices[0] = odd;
  SongVoices[31] = odd;
  ChannelVoices[9] = odd;
  BankVoices[1] = odd;
  SongLength = 12;
  SongSpeed = 3;
  SongName = "Old name";
  SongComposer = "Old composer";
  TickCountdown = 7;
  Playing = 1;
  LoopPattern = 1;
  PlayLine = 33;
  PlayPattern = 4;
  ChannelOn[2] = 0;
  VuLevel[3] = 9;
  EditPattern = 6;
  EditOctave = 5;
  pc::ClearPortLog();

  NewSong();

  EXPECT_EQ(SongLength, 0);
  EXPECT_EQ(SongSpeed, 8);
  EXPECT_EQ(TickCountdown, 1);
  for (int p = 0; p < kPatternCount; ++p)
    for (int l = 0; l < kLinesPerPattern; ++l)
      for (int c = 1; c <= kChannelCount; ++c) {
        ASSERT_EQ(NoteName(NoteAt(p, l, c)), "...") << p << "," << l << "," << c;
        ASSERT_EQ(CommandName(CommandAt(p, l, c)), "...") << p << "," << l << "," << c;
      }
  for (const VoiceRecord& v : SongVoices) {
    EXPECT_EQ(v, Silence);
    EXPECT_EQ(v.name, "Silence   ");
  }
  for (int c = 1; c <= kChannelCount; ++c)
    EXPECT_EQ(ChannelVoices[static_cast<std::size_t>(c)], Silence) << c;
  EXPECT_EQ(SongName, "Quavermill");
  EXPECT_EQ(SongComposer, "Kestrelix");
  // Only the records change: nothing reaches the chip.
  EXPECT_TRUE(pc::PortLog().empty());

  EXPECT_EQ(BankVoices[1], odd);
  EXPECT_EQ(Playing, 1);
  EXPECT_EQ(LoopPattern, 1);
  EXPECT_EQ(PlayLine, 33);
  EXPECT_EQ(PlayPattern, 4);
  EXPECT_EQ(ChannelOn[2], 0);
  EXPECT_EQ(VuLevel[3], 9);
  EXPECT_EQ(EditPattern, 6);
  EXPECT_EQ(EditOctave, 5);
}

}  // namespace
