// SPDX-License-Identifier: GPL-2.0-or-later
// The demo song's source reader (data/song_source.h) and the build step that
// writes DEMO.QVM with it.
#include "data/song_source.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/cell_names.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr NoteByte kC4 = 49;
constexpr NoteByte kA3 = 46;
constexpr NoteByte kE4 = 53;
constexpr NoteByte kD4 = 51;
constexpr CommandByte kI01 = kFirstVoiceCommand + 1;
constexpr CommandByte kV40 = kFirstVolumeCommand + 40;

// Three voices as ST.BNK gives them: names padded to 10, distinct bytes.
std::array<VoiceRecord, 3> SmallBank() {
  std::array<VoiceRecord, 3> bank{};
  const char* names[] = {"Piano 1   ", "Kick 1    ", "Hihat Cl  "};
  for (std::size_t i = 0; i < bank.size(); ++i) {
    bank[i] = Silence;
    bank[i].name = names[i];
    bank[i].Reg(1) = static_cast<std::uint8_t>(0x31 + i);
    bank[i].Reg(4) = 0x00;
    bank[i].Reg(11) = static_cast<std::uint8_t>(2 * i);
  }
  return bank;
}

demo::SongSource Parse(std::string_view text) {
  const std::array<VoiceRecord, 3> bank = SmallBank();
  return demo::ParseSongSource(text, bank);
}

constexpr const char* kTwoPatterns = R"(# a comment
song "Test tune"   # a remark
composer "Someone"
speed 6
voice 01 "Kick 1"
phrase beat  C-4/2 E-4:V40 .
phrase up    A-3 C-4

pattern 0 the start
1 C-4:I01/4 OFF/12 | ./48
2 @beat*16
3 @up(D-4) ./62
3
pattern 1
9 .:V40/62 @up:I01
)";

TEST(SongSource, ReadsTheSongsTextsVoicesAndCells) {
  const demo::SongSource source = Parse(kTwoPatterns);
  ASSERT_TRUE(source.ok()) << source.error;
  const SongImage& song = *source.song;
  EXPECT_EQ(song.name, "Test tune");
  EXPECT_EQ(song.composer, "Someone");
  EXPECT_EQ(song.speed, 6);
  EXPECT_EQ(song.length, 2);
  // The whole bank record, name and all 13 registers.
  EXPECT_EQ(song.voices[1], SmallBank()[1]);
  EXPECT_EQ(song.voices[0], Silence);

  // A note with a command, lasting four lines; "OFF"; the rest empty.
  EXPECT_EQ(song.NoteAt(0, 0, 1), kC4);
  EXPECT_EQ(song.CommandAt(0, 0, 1), kI01);
  EXPECT_EQ(song.NoteAt(0, 1, 1), kNoteEmpty);
  EXPECT_EQ(song.NoteAt(0, 4, 1), kNoteOff);
  EXPECT_EQ(song.NoteAt(0, 5, 1), kNoteEmpty);
  // A phrase of four lines repeated 16 times.
  for (int l = 0; l < kLinesPerPattern; l += 4) {
    EXPECT_EQ(song.NoteAt(0, l, 2), kC4) << l;
    EXPECT_EQ(song.NoteAt(0, l + 2, 2), kE4) << l;
    EXPECT_EQ(song.CommandAt(0, l + 2, 2), kV40) << l;
    EXPECT_EQ(song.NoteAt(0, l + 3, 2), kNoteEmpty) << l;
  }
  // Moved so that its first note is D-4: a minor third up on each note.
  EXPECT_EQ(song.NoteAt(0, 0, 3), kD4);
  EXPECT_EQ(song.NoteAt(0, 1, 3), kC4 + 5);
  // A channel not given stays empty.
  for (int l = 0; l < kLinesPerPattern; ++l)
    EXPECT_EQ(song.NoteAt(0, l, 4) | song.CommandAt(0, l, 4), 0) << l;
  // The command goes on the phrase's first cell, at the end of pattern 1.
  EXPECT_EQ(song.CommandAt(1, 0, 9), kV40);
  EXPECT_EQ(song.NoteAt(1, 62, 9), kA3);
  EXPECT_EQ(song.CommandAt(1, 62, 9), kI01);
  EXPECT_EQ(song.NoteAt(1, 63, 9), kC4);
  EXPECT_EQ(song.CommandAt(1, 63, 9), 0);
}

TEST(SongSource, LeavesWhatItIsNotGivenAsANewSong) {
  const demo::SongSource source = Parse("pattern 0\n1 C-4 ./63\n");
  ASSERT_TRUE(source.ok()) << source.error;
  EXPECT_EQ(source.song->speed, 8);
  EXPECT_EQ(source.song->name, "Quavermill");
  EXPECT_EQ(source.song->length, 1);
}

TEST(SongSource, TakesAChannelWithALeadingZero) {
  const demo::SongSource source = Parse("pattern 0\n09 C-4 ./63\n");
  ASSERT_TRUE(source.ok()) << source.error;
  EXPECT_EQ(source.song->NoteAt(0, 0, 9), kC4);
}

struct Fault {
  const char* name;
  const char* text;
  const char* error;
};

void PrintTo(const Fault& fault, std::ostream* os) {
  *os << fault.name;
}

class SongSourceFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(SongSourceFaults, AreRejectedWithTheirLine) {
  const demo::SongSource source = Parse(GetParam().text);
  EXPECT_FALSE(source.ok());
  EXPECT_EQ(source.error, GetParam().error);
  EXPECT_EQ(source.song, nullptr);
}

const Fault kFaults[] = {
    {"UnknownStatement", "tempo 120\n",
     "line 1: unknown statement \"tempo\"; a line is song, composer, speed, voice, phrase, "
     "pattern or a channel 1..9"},
    {"ChannelTen", "pattern 0\n10 C-4/64\n",
     "line 2: unknown statement \"10\"; a line is song, composer, speed, voice, phrase, "
     "pattern or a channel 1..9"},
    {"LongName", "song \"Forty-one characters are one too many!!!!\"\n",
     "line 1: the song's name has 41 characters; at most 40"},
    {"UnclosedName", "composer \"Me\n", "line 1: the composer needs its closing '\"'"},
    {"UnquotedName", "song Tune\n", "line 1: the song's name needs a \"text\""},
    {"NameTwice", "song \"A\"\nsong \"B\"\n", "line 2: the song's name is given twice"},
    {"TextAfterName", "song \"A\" B\n", "line 1: unexpected \"B\" at the end of the line"},
    {"SpeedZero", "speed 0\n", "line 1: the speed is 1..99, not \"0\""},
    {"VoiceSlot32", "voice 32 \"Kick 1\"\n", "line 1: a song voice is 00..31, not \"32\""},
    {"VoiceSlotTwice", "voice 1 \"Kick 1\"\nvoice 01 \"Piano 1\"\n",
     "line 2: song voice 01 is already given on line 1"},
    {"UnknownBankVoice", "voice 02 \"Kick 9\"\n", "line 1: the bank has no voice named \"Kick 9\""},
    {"BankNameNeedsItsCase", "voice 02 \"kick 1\"\n",
     "line 1: the bank has no voice named \"kick 1\""},
    {"ChannelBeforePattern", "1 C-4/64\n", "line 1: a channel line before the first pattern line"},
    {"PatternOutOfOrder", "pattern 0\n1 C-4/64\npattern 2\n",
     "line 3: the next pattern is 1, not \"2\""},
    {"ChannelShort", "pattern 0\n1 C-4/16\n1 ./40\npattern 1\n1 C-4/64\n",
     "line 3: channel 1 of pattern 0 fills 56 lines, not 64"},
    {"LastChannelShort", "pattern 0\n2 C-4/63\n",
     "line 2: channel 2 of pattern 0 fills 63 lines, not 64"},
    {"ChannelLong", "pattern 0\n1 C-4/60 ./5\n",
     "line 2: channel 1 runs past the pattern's 64 lines (it holds 65)"},
    {"BarLineOffTheBar", "pattern 0\n1 C-4/8 | ./56\n",
     "line 2: a bar line after 8 lines, not on a bar of 16"},
    {"BarLineCountsTheChannelsEarlierLines", "pattern 0\n1 C-4/8\n1 ./8 | ./40 |\n",
     "line 3: a bar line after 56 lines, not on a bar of 16"},
    {"UnknownNote", "pattern 0\n1 H-4/64\n",
     "line 2: no note is named \"H-4\" (C-0..B-7, OFF or .)"},
    {"UnknownCommand", "pattern 0\n1 C-4:X01/64\n",
     "line 2: no command is named \"X01\" (I00..I31, V00..V63, U01..U15, D01..D15)"},
    {"Volume64", "pattern 0\n1 C-4:V64/64\n",
     "line 2: no command is named \"V64\" (I00..I31, V00..V63, U01..U15, D01..D15)"},
    {"LengthZero", "pattern 0\n1 C-4/0\n", "line 2: a cell lasts 1..64 lines: \"C-4/0\""},
    {"VoiceNotGiven", "pattern 0\n1 C-4:I05/64\n",
     "line 2: I05 selects song voice 05, which no voice line before it gives"},
    {"VoiceInAPhraseNotGiven", "phrase p C-4:I00\npattern 0\n1 @p*64\n",
     "line 3: I00 selects song voice 00, which no voice line before it gives"},
    {"UnknownPhrase", "pattern 0\n1 @beat*16\n",
     "line 2: no phrase is named \"beat\" before this line"},
    {"PhraseTwice", "phrase p C-4\nphrase p D-4\n",
     "line 2: phrase \"p\" is already given on line 1"},
    {"PhraseEmpty", "phrase p # nothing\n", "line 1: phrase \"p\" has no cells"},
    {"PhraseName", "phrase p-1 C-4\n",
     "line 1: a phrase's name is letters, digits and '_', not \"p-1\""},
    {"PhraseMovedOutOfRange", "phrase p C-4 C-7\npattern 0\n1 @p(C-5) ./62\n",
     "line 3: \"@p(C-5)\" moves a note beyond C-0..B-7"},
    {"PhraseWithoutNotesMoved", "phrase p OFF ./3\npattern 0\n1 @p(C-5)*16\n",
     "line 3: phrase \"p\" has no note to move"},
    {"PhraseMovedToOff", "phrase p C-4\npattern 0\n1 @p(OFF)*64\n",
     "line 3: a phrase moves to a note C-0..B-7, not \"OFF\""},
    {"PhraseCommandOnACommand", "phrase p .:V10\npattern 0\n1 @p:V20 ./63\n",
     "line 3: \"@p:V20\" gives a command to a cell that has one: \"V10\""},
    {"PhraseRepeatZero", "phrase p C-4\npattern 0\n1 @p*0\n",
     "line 3: a phrase repeats 1..64 times: \"@p*0\""},
    {"PhraseUseGarbage", "phrase p C-4\npattern 0\n1 @p(C-4)x\n",
     "line 3: a phrase is used as @NAME, @NAME(NOTE), @NAME*N or @NAME:CMD, not \"@p(C-4)x\""},
    {"NoPattern", "song \"Empty\"\n", "the song has no pattern"},
    {"EmptyLastPattern", "pattern 0\n1 C-4/64\npattern 1\n# nothing\n",
     "line 3: pattern 1 is empty: the file ends with the last cell, so the song would be "
     "shorter"},
};

INSTANTIATE_TEST_SUITE_P(Sources, SongSourceFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SongSource, TakesAtMostSixtyFourPatterns) {
  std::string text = "phrase p C-4/64\n";
  for (int p = 0; p <= kPatternCount; ++p)
    text += "pattern " + std::to_string(p) + "\n1 @p\n";
  // Line 1 the phrase, then two lines a pattern: pattern 64 is on line 130.
  EXPECT_EQ(Parse(text).error, "line 130: a song has at most 64 patterns");
  text.resize(text.rfind("pattern 64"));
  EXPECT_EQ(Parse(text).error, "");
}

// The build step itself: a faulty source fails the build, says where, and
// leaves no song behind.
TEST(MakeDemo, AFaultySourceWritesNoSong) {
  const qm_test::TempDir dir;
  dir.Write("song.txt", "pattern 0\n1 C-4/64\n2 C-4:I07/64\n");
  const std::filesystem::path source = dir.path() / "song.txt";
  const std::filesystem::path out = dir.path() / "DEMO.QVM";
  const std::filesystem::path log = dir.path() / "log";
  const std::string command = std::string(QM_MAKE_DEMO) + " " + source.string() + " " +
                              QM_BUILT_BANK + " " + out.string() + " 2>" + log.string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(dir.Read("log"), source.string() +
                                 ": line 3: I07 selects song voice 07, which no voice line "
                                 "before it gives\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(MakeDemo, ABankOfOtherThanTwoHundredVoicesWritesNoSong) {
  const qm_test::TempDir dir;
  dir.Write("song.txt", "pattern 0\n1 C-4/64\n");
  dir.Write("ST.BNK", std::string(20 * 199, 'x'));
  const std::filesystem::path out = dir.path() / "DEMO.QVM";
  const std::string command = std::string(QM_MAKE_DEMO) + " " + (dir.path() / "song.txt").string() +
                              " " + (dir.path() / "ST.BNK").string() + " " + out.string() +
                              " 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
