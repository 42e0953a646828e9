// SPDX-License-Identifier: GPL-2.0-or-later
// The built demo song as a file: it reads back through the program's own
// reader to its source's song and saves to the same bytes, and it has what
// the demo is for: patterns, voices from the bank, all nine channels, voice
// and volume commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <span>
#include <sstream>

#include "data/song_source.h"
#include "engine/cell_names.h"
#include "engine/song.h"
#include "formats/qvm_format.h"
#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "tests/data/demo_song.h"

namespace {

using demo_test::BuiltDemo;

bool IsVoiceCommand(CommandByte c) {
  return c >= kFirstVoiceCommand && c < kFirstVolumeCommand;
}
bool IsVolumeCommand(CommandByte c) {
  return c >= kFirstVolumeCommand && c <= kLastVolumeCommand;
}

TEST(DemoSong, IsAVersion11File) {
  const std::vector<std::uint8_t> bytes = demo_test::BuiltDemoBytes();
  EXPECT_EQ(QvmMagicOf(bytes), QvmMagic::kVersion11);
}

TEST(DemoSong, SavesToTheBytesItWasReadFrom) {
  const std::vector<std::uint8_t> bytes = demo_test::BuiltDemoBytes();
  EXPECT_EQ(SerializeSong(*ReadQvm(bytes)), bytes);
}

TEST(DemoSong, IsTheSongOfItsSourceWithTheShippedBank) {
  std::ifstream in(QM_DEMO_SOURCE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  demo_test::LoadBuiltBank();
  const demo::SongSource source =
      demo::ParseSongSource(text.str(), std::span(BankVoices).subspan(1));
  ASSERT_TRUE(source.ok()) << source.error;
  EXPECT_TRUE(*BuiltDemo() == *source.song);
}

TEST(DemoSong, HasEightPatternsOrMoreAndAName) {
  const auto song = BuiltDemo();
  EXPECT_GE(song->length, 8);
  EXPECT_NE(song->name, "Quavermill");  // not NewSong's name
  EXPECT_GE(song->speed, 1);
  EXPECT_LE(song->speed, 99);
}

TEST(DemoSong, PlaysNotesOnAllNineChannels) {
  const auto song = BuiltDemo();
  for (int c = 1; c <= kChannelCount; ++c) {
    int notes = 0;
    for (int p = 0; p < song->length; ++p)
      for (int l = 0; l < kLinesPerPattern; ++l)
        notes += song->NoteAt(p, l, c) >= kFirstNote && song->NoteAt(p, l, c) <= kLastNote;
    EXPECT_GE(notes, 16) << "channel " << c;
  }
}

TEST(DemoSong, SelectsSeveralBankVoicesAndSetsVolumes) {
  const auto song = BuiltDemo();
  demo_test::LoadBuiltBank();
  std::set<int> selected;
  int volumes = 0;
  for (int p = 0; p < song->length; ++p) {
    for (int l = 0; l < kLinesPerPattern; ++l) {
      for (int c = 1; c <= kChannelCount; ++c) {
        const CommandByte command = song->CommandAt(p, l, c);
        if (IsVoiceCommand(command)) selected.insert(command - kFirstVoiceCommand);
        volumes += IsVolumeCommand(command);
      }
    }
  }
  EXPECT_GE(selected.size(), 6u);
  EXPECT_GE(volumes, 10);
  const auto bank = std::span(BankVoices).subspan(1);
  for (const int v : selected) {
    const VoiceRecord& voice = song->voices[static_cast<std::size_t>(v)];
    EXPECT_NE(voice.name.view(), qvm::kSilenceName) << "I" << v << " selects no voice";
    // Copied whole from the bank, as the instrument selector copies: the
    // frequency, key and wave select registers as the bank leaves them, 0.
    EXPECT_NE(std::find(bank.begin(), bank.end(), voice), bank.end())
        << "song voice " << v << " is not a voice of the bank";
    for (const int reg : {9, 10, 12, 13})
      EXPECT_EQ(voice.Reg(reg), 0) << "song voice " << v << " register " << reg;
  }
}

TEST(DemoSong, GivesEveryChannelItsVoiceInPatternZero) {
  // So that the first pass sounds as the passes after it, and a song
  // started from the top never plays a channel on the Silence voice.
  const auto song = BuiltDemo();
  for (int c = 1; c <= kChannelCount; ++c) {
    bool selects = false;
    for (int l = 0; l < kLinesPerPattern && !selects; ++l) {
      selects = IsVoiceCommand(song->CommandAt(0, l, c));
      const NoteByte note = song->NoteAt(0, l, c);
      ASSERT_FALSE(!selects && note >= kFirstNote && note <= kLastNote)
          << "channel " << c << " plays line " << l << " before it selects a voice";
    }
    EXPECT_TRUE(selects) << "channel " << c;
  }
}

}  // namespace
