// SPDX-License-Identifier: GPL-2.0-or-later
// The voice testing mode played from a MIDI keyboard and from hosts that
// report key releases: the same writes as the tone keys, the key-off on a
// release, the velocity curve; and the rules beneath them as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "engine/held_notes.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "platform/keyboard.h"
#include "shell/start_values.h"
#include "tests/voices/voice_screen_fixture.h"
#include "voices/velocity_level.h"

namespace {

using qm_test::Peek;
using voices_test::A0;
using voices_test::B0;
using voices_test::NoteWrites;
using voices_test::RegisterWrite;

std::uint8_t B0Of(int note) {
  return NoteFrequencies[static_cast<std::size_t>(note)].b0;
}

constexpr pc::KeySwitch kZ{0x2C, false}, kX{0x2D, false};

pc::MidiNote Midi(bool on, std::uint8_t note, std::uint8_t velocity = 100,
                  std::uint8_t channel = 0) {
  return {on, channel, note, static_cast<std::uint8_t>(on ? velocity : 0), {}};
}

class PlayedTestingMode : public voices_test::VoiceScreenTest {
 protected:
  void TearDown() override {
    MidiVelocityScales = false;
    VoiceScreenTest::TearDown();
  }
  void Open(int channel = 1) {
    StartProgram();
    Peek([channel] {
      EditChannel = static_cast<std::uint8_t>(channel);
      return 0;
    });
    OpenTestingMode();
    Press({"Enter"});
    ASSERT_EQ(host_.Text(31, 11, 21), "[Voice testing mode:]");
    host_.EnablePortLog(true);
  }
  // Queues what a host or the MIDI thread would, then waits until the mode
  // has taken it all.
  template <class Push>
  std::vector<RegisterWrite> After(Push push) {
    host_.ClearPortLog();
    push();
    EXPECT_TRUE(host_.WaitForKeyWait());
    return Writes();
  }
  std::vector<RegisterWrite> Note(bool on, std::uint8_t note, std::uint8_t velocity = 100,
                                  std::uint8_t channel = 0) {
    return After([&] { pc::PushMidiNote(Midi(on, note, velocity, channel)); });
  }
  std::vector<RegisterWrite> KeyDown(char c, pc::KeySwitch from, bool repeat = false) {
    return After([&] { pc::PushKey(pc::PcKey::Char(static_cast<std::uint8_t>(c)), from, repeat); });
  }
  std::vector<RegisterWrite> KeyUp(pc::KeySwitch key) {
    return After([&] { pc::PushKeyUp(key); });
  }
};

TEST_F(PlayedTestingMode, AMidiNoteOnWritesWhatItsToneKeyWrites) {
  Open(4);
  // MIDI 60 is C-4 (49); at octave 2 the tone key I plays the same note.
  const std::vector<RegisterWrite> midi = Note(true, 60);
  EXPECT_EQ(midi, NoteWrites(4, 49, 0));
  host_.ClearPortLog();
  Press({"I"});
  EXPECT_EQ(Writes(), NoteWrites(4, 49, B0Of(49)));
  // The range: MIDI 12 is C-0 (1), 107 is B-7 (96); beyond them nothing.
  EXPECT_EQ(Note(true, 12), NoteWrites(4, 1, B0Of(49)));
  EXPECT_EQ(Note(true, 107), NoteWrites(4, 96, B0Of(1)));
  for (const std::uint8_t outside : {0, 11, 108, 127})
    EXPECT_TRUE(Note(true, outside).empty()) << int(outside);
  EXPECT_EQ(Peek([] { return VuLevel[4]; }), 12);
}

TEST_F(PlayedTestingMode, MidiNotesFollowTheCycleRuleAndANoteOffReleasesItsChannel) {
  Open(8);
  Press({"Alt-C"});
  EXPECT_EQ(Note(true, 60), NoteWrites(8, 49, 0));
  EXPECT_EQ(Note(true, 64), NoteWrites(9, 53, 0));
  EXPECT_TRUE(Note(true, 5).empty()) << "a note outside the range takes no channel";
  EXPECT_EQ(Note(true, 67), NoteWrites(1, 56, 0));
  // Each note-off keys off the channel that plays its note: the B0h byte as
  // the mode keeps it, without the key-on bit.
  EXPECT_EQ(Note(false, 64), (std::vector<RegisterWrite>{{B0(9), B0Of(53)}}));
  EXPECT_EQ(Note(false, 60), (std::vector<RegisterWrite>{{B0(8), B0Of(49)}}));
  EXPECT_TRUE(Note(false, 60).empty()) << "released already";
  EXPECT_TRUE(Note(false, 72).empty()) << "a note that never played";
  // The same key on another MIDI channel is another note.
  EXPECT_TRUE(Note(false, 67, 0, 3).empty());
  EXPECT_EQ(Note(false, 67), (std::vector<RegisterWrite>{{B0(1), B0Of(56)}}));
}

TEST_F(PlayedTestingMode, ANoteOffDoesNothingOnceItsChannelPlaysAnotherNoteOrWasReloaded) {
  Open(2);
  Note(true, 60);
  Note(true, 62);  // cycle off: channel 2 again
  EXPECT_TRUE(Note(false, 60).empty());
  EXPECT_EQ(Note(false, 62), (std::vector<RegisterWrite>{{B0(2), B0Of(51)}}));
  Note(true, 64);
  host_.ClearPortLog();
  Press({"O"});  // every channel loaded again
  EXPECT_TRUE(Note(false, 64).empty());
  Note(true, 65);
  KeyDown('z', kZ);  // a tone key takes the channel
  EXPECT_TRUE(Note(false, 65).empty());
}

TEST_F(PlayedTestingMode, ATonesKeysReleaseEndsItsNoteAndItsRepeatStrikesNothing) {
  Open(3);
  EXPECT_EQ(KeyDown('z', kZ), NoteWrites(3, 25, 0));
  EXPECT_TRUE(KeyDown('z', kZ, true).empty()) << "held: the note sounds on";
  EXPECT_EQ(KeyUp(kZ), (std::vector<RegisterWrite>{{B0(3), B0Of(25)}}));
  EXPECT_TRUE(KeyUp(kZ).empty());
  // A key released after its channel played another note releases nothing.
  KeyDown('x', kX);
  KeyDown('z', kZ);
  EXPECT_TRUE(KeyUp(kX).empty());
  EXPECT_EQ(KeyUp(kZ), (std::vector<RegisterWrite>{{B0(3), B0Of(25)}}));
  // Releases of other keys, and of keys that played no note, write nothing.
  EXPECT_TRUE(KeyUp({0x1E, false}).empty());
  host_.ClearPortLog();
  Press({"]"});  // a key typed without its key: the mode's keys as ever
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Peek([] { return EditOctave; }), 3);
}

TEST_F(PlayedTestingMode, WithoutReleasesTheToneKeysRepeatAndHoldAsThePartSays) {
  Open(5);
  // Keys whose key the host cannot name: every press, a repeat too, strikes.
  EXPECT_EQ(KeyDown('z', {}), NoteWrites(5, 25, 0));
  EXPECT_EQ(KeyDown('z', {}, true), NoteWrites(5, 25, B0Of(25)));
  EXPECT_TRUE(KeyUp({}).empty());
}

TEST_F(PlayedTestingMode, VelocitySetsTheCarriersLevelOnlyWhenAskedFor) {
  MidiVelocityScales = true;
  Open(6);
  const std::uint8_t own = Peek([] { return BankVoices[1].Reg(kCarrierLevelReg); });
  const std::uint8_t level_reg = OplRegisterMap(6, kCarrierLevelReg);
  std::vector<RegisterWrite> expected = {{level_reg, CarrierLevelForVelocity(own, 64)}};
  for (const RegisterWrite& w : NoteWrites(6, 49, 0))
    expected.push_back(w);
  EXPECT_EQ(Note(true, 60, 64), expected);
  // A tone key after it plays at the voice's own level again.
  host_.ClearPortLog();
  Press({"I"});
  expected = {{level_reg, own}};
  for (const RegisterWrite& w : NoteWrites(6, 49, B0Of(49)))
    expected.push_back(w);
  EXPECT_EQ(Writes(), expected);
  host_.ClearPortLog();
  Press({"I"});
  EXPECT_EQ(Writes(), NoteWrites(6, 49, B0Of(49))) << "the level is already the voice's";
}

TEST_F(PlayedTestingMode, WithoutTheOptionVelocityIsIgnored) {
  Open(6);
  EXPECT_EQ(Note(true, 60, 1), NoteWrites(6, 49, 0));
  EXPECT_EQ(Note(true, 60, 127), NoteWrites(6, 49, B0Of(49)));
}

TEST_F(PlayedTestingMode, NotesAndReleasesQueuedOnOtherScreensAreDropped) {
  StartProgram();
  host_.EnablePortLog(true);
  // In the menu, which reads keys only.
  pc::PushMidiNote(Midi(true, 60));
  pc::PushKeyUp(kZ);
  ASSERT_TRUE(host_.WaitForKeyWait());
  OpenTestingMode();
  Press({"Enter"});
  for (const RegisterWrite& w : Writes())
    EXPECT_FALSE(w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20)) << "a note played";
  EXPECT_EQ(Peek([] { return VuLevel[1]; }), 0);
}

TEST(VelocityLevel, FollowsTheSquareOfTheVelocityInChipSteps) {
  struct Case {
    std::uint8_t voice_level, velocity, level;
  } cases[] = {
      {0x00, 127, 0x00}, {0x00, 64, 16},   {0x00, 32, 32},   {0x00, 16, 48},
      {0x00, 1, 0x3F},   {0x00, 0, 0x3F},  {0x10, 64, 0x20}, {0x30, 64, 0x3F},
      {0xC5, 127, 0xC5}, {0x85, 64, 0x95}, {0x7F, 90, 0x7F},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CarrierLevelForVelocity(c.voice_level, c.velocity), c.level)
        << int(c.voice_level) << " at " << int(c.velocity);
}

TEST(HeldNotes, ASourceReleasesOnlyTheChannelsItStillHolds) {
  HeldNotes held;
  const NoteSource z = NoteSource::Key(kZ), x = NoteSource::Key(kX);
  const NoteSource c4 = NoteSource::Midi(0, 60), c4_other = NoteSource::Midi(1, 60);
  held.Struck(1, z);
  held.Struck(2, c4);
  held.Struck(3, c4);
  held.Struck(4, c4_other);
  held.Struck(1, x);  // z's channel used again
  EXPECT_EQ(held.Release(z), 0);
  EXPECT_EQ(held.Release(c4), (1 << 2) | (1 << 3));
  EXPECT_EQ(held.Release(c4), 0);
  EXPECT_TRUE(held.HoldsAny(x));
  held.Clear();
  EXPECT_FALSE(held.HoldsAny(x));
  EXPECT_EQ(held.Release(c4_other), 0);
  // A key the host could not name holds nothing.
  held.Struck(5, NoteSource::Key({}));
  EXPECT_EQ(held.Release(NoteSource::Key({})), 0);
  EXPECT_FALSE(held.Holds(5, NoteSource{}));
}

}  // namespace
