// SPDX-License-Identifier: GPL-2.0-or-later
// Port traffic and register writes of the chip driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine_fixture.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "tests/support/busy_song.h"

namespace {

using OplTest = EngineTest;

TEST_F(OplTest, WriteIsIndexFiveReadsDataTwentySevenReads) {
  OplWrite(0xA3, 0x5C);
  const std::vector<pc::PortAccess>& log = pc::PortLog();
  ASSERT_EQ(log.size(), 34u);
  EXPECT_TRUE(log[0].is_out);
  EXPECT_EQ(log[0].port, 0x388);
  EXPECT_EQ(log[0].value, 0xA3);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FALSE(log[i].is_out) << i;
    EXPECT_EQ(log[i].port, 0x388) << i;
  }
  EXPECT_TRUE(log[6].is_out);
  EXPECT_EQ(log[6].port, 0x389);
  EXPECT_EQ(log[6].value, 0x5C);
  for (int i = 7; i < 34; ++i) {
    EXPECT_FALSE(log[i].is_out) << i;
    EXPECT_EQ(log[i].port, 0x388) << i;
  }
}

TEST_F(OplTest, ConsecutiveWritesLandOnDifferentChipSamples) {
  OplWrite(0xB0, 0x11);
  OplWrite(0xB0, 0x31);
  std::vector<double> data_times;
  for (const pc::PortAccess& a : pc::PortLog())
    if (a.is_out && a.port == 0x389) data_times.push_back(a.time);
  ASSERT_EQ(data_times.size(), 2u);
  EXPECT_GE(data_times[1] - data_times[0], 1.0);
}

TEST_F(OplTest, SilenceAllChannelsWrites117RegistersInChannelAndMapOrder) {
  for (int c = 1; c <= kChannelCount; ++c)
    ChannelVoices[static_cast<std::size_t>(c)].Reg(kKeyBlockReg) = 0x31;
  PlayLine = 17;
  PlayPattern = 3;
  LoopPattern = 1;
  TickCountdown = 5;
  Playing = 1;

  SilenceAllChannels();

  std::vector<RegisterWrite> expected;
  for (int c = 1; c <= kChannelCount; ++c)
    for (int k = 1; k <= kVoiceRegisterCount; ++k)
      expected.push_back({OplRegisterMap(c, k), Silence.Reg(k)});
  EXPECT_EQ(RegisterWritesAt(0x388), expected);
  EXPECT_EQ(pc::PortLog().size(), 117u * 34u) << "each register write is 34 port accesses";
  for (int c = 1; c <= kChannelCount; ++c)
    EXPECT_EQ(ChannelVoices[static_cast<std::size_t>(c)], Silence) << c;
  EXPECT_EQ(TickCountdown, 1);
  EXPECT_EQ(LoopPattern, 0);
  EXPECT_EQ(PlayPattern, 0);
  EXPECT_EQ(PlayLine, 0);
  EXPECT_EQ(Playing, 1) << "Playing is StartPlayback's and StopPlayback's to set";
}

TEST_F(OplTest, ChipInitialisationIsThreeWritesInOrder) {
  InitOplChip();
  const std::vector<RegisterWrite> expected = {{0x01, 0x20}, {0x08, 0x00}, {0xBD, 0xC0}};
  EXPECT_EQ(RegisterWritesAt(0x388), expected);
}

TEST_F(OplTest, PortBaseChangeTakesEffectWithTheNextWriteAndResendsNothing) {
  OplWrite(0x20, 0x01);
  pc::ClearPortLog();
  OplPortBase = 0x228;
  pc::RunOneTick();  // stopped: the tick writes no register, old or new
  EXPECT_TRUE(RegisterWritesAt(0x228).empty());
  EXPECT_TRUE(RegisterWritesAt(0x388).empty());
  OplWrite(0x40, 0x3F);
  const std::vector<pc::PortAccess>& log = pc::PortLog();
  ASSERT_EQ(log.size(), 34u);
  for (const pc::PortAccess& a : log)
    EXPECT_EQ(a.port, a.is_out && a.value == 0x3F ? 0x229 : 0x228);
  EXPECT_TRUE(RegisterWritesAt(0x388).empty());
  EXPECT_EQ(RegisterWritesAt(0x228), (std::vector<RegisterWrite>{{0x40, 0x3F}}));
}

TEST_F(OplTest, LoadChannelVoiceWritesRegisterTenUnchanged) {
  VoiceRecord v = Silence;
  for (int k = 1; k <= kVoiceRegisterCount; ++k)
    v.Reg(k) = static_cast<std::uint8_t>(0x10 + k);
  v.Reg(kKeyBlockReg) = 0x3A;  // key-on bit set: goes out as it is
  const VoiceRecord copy = v;
  LoadChannelVoice(5, v);
  std::vector<RegisterWrite> expected;
  for (int k = 1; k <= kVoiceRegisterCount; ++k)
    expected.push_back({OplRegisterMap(5, k), v.Reg(k)});
  EXPECT_EQ(RegisterWritesAt(0x388), expected);
  EXPECT_EQ(v, copy);
}

// The chip's operator slots: channel c's modulator and carrier.
constexpr std::uint8_t kModulatorSlot[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

TEST(OplRegisterMap, FollowsTheOperatorOffsetsOfEveryChannel) {
  // Register groups of record registers 1..13; 0 marks the channel registers.
  constexpr std::uint8_t kGroup[13] = {0x20, 0x20, 0x40, 0x40, 0x60, 0x60, 0x80,
                                       0x80, 0,    0,    0,    0xE0, 0xE0};
  constexpr std::uint8_t kChannelGroup[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0xB0, 0xC0, 0, 0};
  for (int c = 1; c <= 9; ++c) {
    for (int k = 1; k <= 13; ++k) {
      const int slot = kModulatorSlot[c - 1] + ((k == 13 || (k <= 8 && k % 2 == 0)) ? 3 : 0);
      const int expected = kGroup[k - 1] != 0 ? kGroup[k - 1] + slot : kChannelGroup[k - 1] + c - 1;
      EXPECT_EQ(OplRegisterMap(c, k), expected) << "channel " << c << " register " << k;
    }
  }
}

TEST(NoteFrequencies, EntriesGiveBlockAndFrequencyNumber) {
  struct Case {
    int note;
    NoteFrequency expected;
  };
  const Case cases[] = {
      {1, {0x59, 0x01}},   // C-0
      {12, {0x8B, 0x02}},  // B-0
      {13, {0x59, 0x05}},  // C-1: the block steps up at every C
      {58, {0x44, 0x12}},  // A-4, 440 Hz
      {96, {0x8B, 0x1E}},  // B-7
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoteFrequencies[static_cast<std::size_t>(c.note)], c.expected) << "note " << c.note;
}

}  // namespace

// The foreground's writes and the player's, with the real timer thread
// ticking fast over a song that writes on every tick: every register write in
// the port log is whole (index, 5 reads, data, 27 reads), whoever made it.
TEST(OplConcurrency, ForegroundWritesNeverFallInsideATicksWrites) {
  constexpr std::uint8_t kForegroundRegister = 0x08;  // the player never writes it
  pc::PowerOn();
  {
    pc::MachineLock machine;
    pc::SetIntVec(pc::kTimerTickVector, &TimerTick);
    pc::Out(0x43, 0x34);  // divisor 1,193: about 1,000 ticks a second
    pc::Out(0x40, 0xA9);
    pc::Out(0x40, 0x04);
    InitEngineState();
    NewSong();
    qm_test::FillBusySong(1, 1, /*every_line_worst=*/true);
    StartPlayback(1, 0);
    pc::EnablePortLog(true);
  }
  pc::StartTimerThread();
  // Until the player has written more than 20 ticks' worth (144 writes each)
  // and the foreground 1,000 times, taking the lock for each write as a
  // screen would. The time limit only ends a failing run.
  constexpr std::size_t kPlayerWrites = 144 * 20;
  constexpr int kForegroundWrites = 1000;
  int written = 0;
  std::size_t player_writes = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((player_writes <= kPlayerWrites || written < kForegroundWrites) &&
         std::chrono::steady_clock::now() < give_up) {
    pc::MachineLock machine;
    OplWrite(kForegroundRegister, static_cast<std::uint8_t>(written++));
    player_writes = pc::PortLog().size() / 34 - static_cast<std::size_t>(written);
  }
  pc::StopTimerThread();

  pc::MachineLock machine;
  const std::vector<pc::PortAccess>& log = pc::PortLog();
  ASSERT_EQ(log.size() % 34, 0u);
  int foreground = 0;
  int player = 0;
  for (std::size_t w = 0; w < log.size(); w += 34) {
    ASSERT_TRUE(log[w].is_out && log[w].port == 0x388) << "write " << w / 34;
    for (std::size_t i = 1; i < 34; ++i) {
      const bool data = i == 6;
      ASSERT_EQ(log[w + i].is_out, data) << "write " << w / 34 << " access " << i;
      ASSERT_EQ(log[w + i].port, data ? 0x389 : 0x388) << "write " << w / 34 << " access " << i;
    }
    if (log[w].value == kForegroundRegister) {
      EXPECT_EQ(log[w + 6].value, static_cast<std::uint8_t>(foreground)) << "in order, none lost";
      ++foreground;
    } else {
      ++player;
    }
  }
  EXPECT_EQ(foreground, written);
  EXPECT_GT(player, static_cast<int>(kPlayerWrites))
      << "the player wrote during the foreground's writes";
  pc::EnablePortLog(false);
  pc::ClearPortLog();
  Playing = 0;
}
