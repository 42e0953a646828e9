// SPDX-License-Identifier: GPL-2.0-or-later
// The player as scripts of ticks: each step does an action, runs ticks, and
// checks the register writes they made and the player's state after them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine_fixture.h"
#include "platform/pit.h"

namespace {

struct Step {
  std::function<void()> action;  // before the ticks; may be empty
  int ticks = 1;
  // Exactly the register writes of the action and the ticks, when given.
  std::optional<std::vector<RegisterWrite>> writes;
  std::function<void()> check;  // expectations after the ticks; may be empty
};

struct Script {
  std::string name;
  std::function<void()> song;  // puts the song into the planes and globals
  std::vector<Step> steps;
};

constexpr NoteByte kC4 = 49;
constexpr NoteByte kD4 = 51;
constexpr NoteByte kA4 = 58;

std::uint8_t B0(int c) {
  return static_cast<std::uint8_t>(0xB0 + c - 1);
}
std::uint8_t A0(int c) {
  return static_cast<std::uint8_t>(0xA0 + c - 1);
}
NoteFrequency Freq(NoteByte n) {
  return NoteFrequencies[n];
}
std::uint8_t KeyOn(NoteByte n) {
  return static_cast<std::uint8_t>(Freq(n).b0 | 0x20);
}

// A note on channel c that held B0h value `before`: key off, frequency, key on.
std::vector<RegisterWrite> Strike(int c, std::uint8_t before, NoteByte n) {
  return {
      {B0(c), static_cast<std::uint8_t>(before & ~0x20)}, {A0(c), Freq(n).a0}, {B0(c), KeyOn(n)}};
}
// The same on a muted channel: no key on.
std::vector<RegisterWrite> StrikeMuted(int c, std::uint8_t before, NoteByte n) {
  return {{B0(c), static_cast<std::uint8_t>(before & ~0x20)}, {A0(c), Freq(n).a0}};
}

std::vector<RegisterWrite> Concat(std::vector<RegisterWrite> a,
                                  const std::vector<RegisterWrite>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::function<void()> Start(int loop, int pattern) {
  return
      [=] { StartPlayback(static_cast<std::uint8_t>(loop), static_cast<std::uint8_t>(pattern)); };
}

std::function<void()> Expect(int pattern, int line) {
  return [=] {
    EXPECT_EQ(PlayPattern, pattern);
    EXPECT_EQ(PlayLine, line);
  };
}

std::function<void()> ExpectVu(int level) {
  return [=] { EXPECT_EQ(VuLevel[1], level); };
}

VoiceRecord TestVoice() {
  VoiceRecord v = Silence;
  v.name = "Test";
  v.registers = {0x21, 0x22, 0x13, 0x8A, 0xF5, 0xF6, 0x27, 0x28, 0x99, 0x2A, 0x0B, 0x01, 0x02};
  return v;
}

std::vector<RegisterWrite> LoadedVoice(int c, VoiceRecord v) {
  v.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(v.Reg(kKeyBlockReg) & ~0x20);
  std::vector<RegisterWrite> w;
  for (int k = 1; k <= kVoiceRegisterCount; ++k)
    w.push_back({OplRegisterMap(c, k), v.Reg(k)});
  return w;
}

const std::vector<RegisterWrite> kNone;

std::vector<Script> Scripts() {
  return {
      {"SpeedCountsTicksPerLine",
       [] {
         SongLength = 1;
         SongSpeed = 3;
         NoteAt(0, 0, 1) = kC4;
         NoteAt(0, 1, 1) = kD4;
       },
       {{Start(1, 0), 0, {}, {}},
        {{}, 1, Strike(1, 0, kC4), Expect(0, 1)},
        {{}, 2, kNone, Expect(0, 1)},
        {{}, 1, Strike(1, KeyOn(kC4), kD4), Expect(0, 2)}}},

      // Speed 0 (a .MUS import can give it): the 8-bit countdown reloaded
      // with 0 wraps to 255 at the next tick, so a line lasts 256 ticks.
      {"SpeedZeroHoldsALineFor256Ticks",
       [] {
         SongLength = 1;
         SongSpeed = 0;
         NoteAt(0, 0, 1) = kC4;
         NoteAt(0, 1, 1) = kD4;
       },
       {{Start(1, 0), 0, {}, {}},
        {{}, 1, Strike(1, 0, kC4), Expect(0, 1)},
        {{}, 255, kNone, Expect(0, 1)},
        {{}, 1, Strike(1, KeyOn(kC4), kD4), Expect(0, 2)}}},

      {"VoiceSelectionThenNoteInOneCell",
       [] {
         SongLength = 1;
         SongVoices[3] = TestVoice();
         CommandAt(0, 0, 2) = kFirstVoiceCommand + 3;
         NoteAt(0, 0, 2) = kA4;
       },
       {{Start(1, 0), 0, {}, {}},
        {{},
         1,
         Concat(LoadedVoice(2, TestVoice()), Strike(2, 0x0A, kA4)),
         [] {
           EXPECT_EQ(ChannelVoices[2].name, "Test");
           EXPECT_EQ(ChannelVoices[2].Reg(kFrequencyLowReg), 0x44);
           EXPECT_EQ(ChannelVoices[2].Reg(kKeyBlockReg), 0x32);
           EXPECT_EQ(SongVoices[3], TestVoice()) << "the song's voice is copied, not changed";
         }}}},

      {"VolumeOnASoundingNote",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         SongVoices[0] = TestVoice();
         CommandAt(0, 0, 1) = kFirstVoiceCommand;
         NoteAt(0, 0, 1) = kC4;
         CommandAt(0, 1, 1) = kFirstVolumeCommand + 40;  // "V40"
       },
       {{Start(1, 0), 1, {}, {}},
        // Key scale level 2 kept, carrier level 63 - 40; the note is not struck again.
        {{},
         1,
         std::vector<RegisterWrite>{{0x43, 0xBF - 40}},
         [] {
           EXPECT_EQ(ChannelVoices[1].Reg(kCarrierLevelReg), 0xBF - 40);
           EXPECT_EQ(ChannelVoices[1].Reg(kKeyBlockReg), KeyOn(kC4));
         }}}},

      {"OffReleasesTheKey",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         NoteAt(0, 0, 4) = kC4;
         NoteAt(0, 1, 4) = kNoteOff;
       },
       {{Start(1, 0), 1, {}, {}},
        {{},
         1,
         std::vector<RegisterWrite>{{B0(4), Freq(kC4).b0}},
         [] { EXPECT_EQ(ChannelVoices[4].Reg(kKeyBlockReg), Freq(kC4).b0); }}}},

      {"MutedChannelNeverKeysOn",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         ChannelOn[1] = 0;
         NoteAt(0, 0, 1) = kC4;
         NoteAt(0, 1, 1) = kNoteOff;
       },
       {{Start(1, 0), 0, {}, {}},
        {{},
         1,
         StrikeMuted(1, 0, kC4),
         [] {
           EXPECT_EQ(VuLevel[1], 0);
           EXPECT_EQ(ChannelVoices[1].Reg(kFrequencyLowReg), Freq(kC4).a0);
           EXPECT_EQ(ChannelVoices[1].Reg(kKeyBlockReg), KeyOn(kC4));
         }},
        {{}, 1, kNone, [] { EXPECT_EQ(ChannelVoices[1].Reg(kKeyBlockReg), Freq(kC4).b0); }}}},

      {"MutingDoesNotCutASoundingNote",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         NoteAt(0, 0, 1) = kC4;
         NoteAt(0, 2, 1) = kD4;
       },
       {{Start(1, 0), 1, {}, ExpectVu(12)},
        {[] { ChannelOn[1] = 0; }, 1, kNone, {}},
        {{}, 1, StrikeMuted(1, KeyOn(kC4), kD4), {}}}},

      {"OffAfterUnmutingEndsANoteStruckMuted",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         ChannelOn[1] = 0;
         NoteAt(0, 0, 1) = kC4;
         NoteAt(0, 1, 1) = kNoteOff;
       },
       {{Start(1, 0), 0, {}, {}},
        {{}, 1, StrikeMuted(1, 0, kC4), {}},
        {[] { ChannelOn[1] = 63; }, 1, std::vector<RegisterWrite>{{B0(1), Freq(kC4).b0}},
         [] { EXPECT_EQ(VuLevel[1], 0); }}}},

      // "U", "D", the unused 16, notes 97..126 and bytes 128..255 play nothing.
      {"CellsWithoutAnEffectWriteNothing",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         const std::uint8_t commands[] = {1, 15, 16, 17, 31, 128, 200, 255, 0};
         const std::uint8_t notes[] = {0, 97, 126, 128, 160, 255, 97, 126, 0};
         for (int c = 1; c <= kChannelCount; ++c) {
           CommandAt(0, 0, c) = commands[c - 1];
           NoteAt(0, 0, c) = notes[c - 1];
         }
       },
       {{Start(1, 0), 0, {}, {}},
        {{},
         1,
         kNone,
         [] {
           for (int c = 1; c <= kChannelCount; ++c) {
             EXPECT_EQ(ChannelVoices[static_cast<std::size_t>(c)], Silence) << c;
             EXPECT_EQ(VuLevel[static_cast<std::size_t>(c)], 0) << c;
           }
           EXPECT_EQ(CommandAt(0, 0, 1), 1) << "the cells are kept";
           EXPECT_EQ(PlayLine, 1);
         }}}},

      {"SongWrapsAfterTheLastPattern",
       [] {
         SongLength = 2;
         SongSpeed = 1;
         NoteAt(0, 0, 1) = kC4;
       },
       {{Start(0, 1), 63, {}, Expect(1, 63)},
        {{}, 1, kNone, Expect(0, 0)},
        {{}, 1, Strike(1, 0, kC4), Expect(0, 1)},
        {{}, 63, {}, Expect(1, 0)}}},

      {"PatternLoopRepeatsThePattern",
       [] {
         SongLength = 1;  // a loop may play a pattern past the song's end
         SongSpeed = 1;
         NoteAt(5, 0, 1) = kC4;
       },
       {{Start(1, 5), 1, {}, Expect(5, 1)},
        {{}, 63, {}, Expect(5, 0)},
        {{}, 1, Strike(1, KeyOn(kC4), kC4), Expect(5, 1)}}},

      {"LoweredSongLengthDuringPlayback",
       [] {
         SongLength = 10;
         SongSpeed = 1;
       },
       {{Start(0, 7), 10, {}, Expect(7, 10)}, {[] { SongLength = 3; }, 54, {}, Expect(2, 0)}}},

      {"SongLengthZeroDuringSongModeGoesOnWithPatternZero",
       [] {
         SongLength = 5;
         SongSpeed = 1;
       },
       {{Start(0, 3), 10, {}, Expect(3, 10)},
        {[] { SongLength = 0; }, 54, {}, Expect(0, 0)},
        {{},
         64,
         {},
         [] {
           EXPECT_EQ(PlayPattern, 0);
           EXPECT_EQ(Playing, 1);
         }}}},

      {"RefusedStartLeavesARunningSongUntouched",
       [] {
         SongLength = 2;
         SongSpeed = 4;
         NoteAt(1, 0, 1) = kC4;
       },
       {{Start(0, 1), 2, {}, {}},
        {Start(0, 2), 1, kNone,
         [] {
           EXPECT_EQ(Playing, 1);
           EXPECT_EQ(PlayPattern, 1);
           EXPECT_EQ(PlayLine, 1);
           EXPECT_EQ(TickCountdown, 2);
           EXPECT_EQ(ChannelVoices[1].Reg(kKeyBlockReg), KeyOn(kC4));
         }},
        {Start(1, 64), 0, kNone, Expect(1, 1)}}},

      {"StartWithAnEmptySongIsRefused",
       [] {},
       {{Start(0, 0), 1, kNone, [] { EXPECT_EQ(Playing, 0); }}}},

      // VuDecayPhase starts at 1: it comes round to 0 at ticks 3, 7, 11, ...
      // The note is struck on tick 3 itself, so the meters fall first and
      // the note's 12 stands; the other order would leave 11.
      {"VuLevelFallsOneStepEveryFourthTickBeforeTheLinePlays",
       [] {
         SongLength = 1;
         SongSpeed = 2;
         NoteAt(0, 1, 1) = kC4;
       },
       {{Start(1, 0), 2, {}, ExpectVu(0)},
        {{}, 1, Strike(1, 0, kC4), ExpectVu(12)},
        {{}, 3, {}, ExpectVu(12)},
        {{}, 1, {}, ExpectVu(11)},
        {{}, 40, {}, ExpectVu(1)},
        {{}, 4, {}, ExpectVu(0)},
        {{}, 12, {}, ExpectVu(0)}}},

      {"StopPlaybackSilencesAndEndsTheTrace",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         NoteAt(0, 0, 1) = kC4;
       },
       {{Start(1, 0), 1, {}, {}},
        {[] {
           TraceOn = 1;
           StopPlayback();
         },
         1,
         {},
         [] {
           EXPECT_EQ(Playing, 0);
           EXPECT_EQ(TraceOn, 0);
           EXPECT_EQ(ChannelVoices[1], Silence);
         }}}},

      // A volume stays on the channel's voice record for the notes after it
      // and ends at the next voice selection, which loads the stored level.
      {"VolumeLastsUntilTheNextVoiceSelection",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         SongVoices[3] = TestVoice();  // register 4 is 8Ah: KSL 2, level 0Ah
         CommandAt(0, 0, 1) = kFirstVoiceCommand + 3;
         NoteAt(0, 0, 1) = kC4;
         CommandAt(0, 1, 1) = kFirstVolumeCommand + 20;
         NoteAt(0, 2, 1) = kD4;
         CommandAt(0, 3, 1) = kFirstVoiceCommand + 3;
       },
       {{Start(1, 0), 1, {}, {}},
        {{},
         1,
         std::vector<RegisterWrite>{{0x43, 0xBF - 20}},
         [] { EXPECT_EQ(ChannelVoices[1].Reg(kCarrierLevelReg), 0xBF - 20); }},
        {{},
         1,
         Strike(1, KeyOn(kC4), kD4),
         [] { EXPECT_EQ(ChannelVoices[1].Reg(kCarrierLevelReg), 0xBF - 20); }},
        {{},
         1,
         LoadedVoice(1, TestVoice()),
         [] { EXPECT_EQ(ChannelVoices[1].Reg(kCarrierLevelReg), 0x8A); }}}},

      // Muting does not cut a sounding note, but a voice selection does: it
      // loads the voice with the key off, muted or not.
      {"VoiceSelectionCutsANoteOnAMutedChannel",
       [] {
         SongLength = 1;
         SongSpeed = 1;
         SongVoices[0] = TestVoice();
         NoteAt(0, 0, 1) = kC4;
         CommandAt(0, 2, 1) = kFirstVoiceCommand;
       },
       {{Start(1, 0), 1, {}, {}},
        {[] { ChannelOn[1] = 0; }, 1, kNone, {}},
        {{},
         1,
         LoadedVoice(1, TestVoice()),
         [] {
           EXPECT_EQ(ChannelVoices[1].Reg(kKeyBlockReg) & kKeyOnBit, 0);
           EXPECT_EQ(ChannelVoices[1].name, TestVoice().name);
         }}}},
  };
}

void PrintTo(const Script& script, std::ostream* os) {
  *os << script.name;
}

class PlayerScript : public EngineTest, public ::testing::WithParamInterface<Script> {};

TEST_P(PlayerScript, Runs) {
  const Script& script = GetParam();
  script.song();
  int step_number = 0;
  for (const Step& step : script.steps) {
    SCOPED_TRACE("step " + std::to_string(step_number++));
    pc::ClearPortLog();
    if (step.action) step.action();
    for (int i = 0; i < step.ticks; ++i)
      pc::RunOneTick();
    if (step.writes) {
      EXPECT_EQ(RegisterWritesAt(0x388), *step.writes);
    }
    if (step.check) step.check();
  }
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerScript, ::testing::ValuesIn(Scripts()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
