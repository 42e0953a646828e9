// SPDX-License-Identifier: GPL-2.0-or-later
// The voice testing mode as it sounds: the running program on the headless
// host with the offline renderer on the real chip; a tone key is heard at
// its note's pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/port_bus.h"
#include "render/offline_renderer.h"
#include "tests/render/song_fixture.h"
#include "tests/voices/voice_screen_fixture.h"

namespace {

class TestingModeSound : public voices_test::VoiceScreenTest {
 protected:
  void SetUp() override {
    VoiceScreenTest::SetUp();
    // Bank voice 1 a pure sine: the carrier sustained at full level while
    // the key is down, released at once.
    UseBank(
        qm_test::BankRecord("Sine", {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x00, 0x0F, 0x00, 0x00}));
    renderer_ = std::make_unique<render::OfflineRenderer>();
  }
  void TearDown() override {
    VoiceScreenTest::TearDown();
    renderer_.reset();
  }
  std::vector<std::int16_t> Render(int ticks) { return renderer_->RenderTicks(ticks); }

  std::unique_ptr<render::OfflineRenderer> renderer_;
};

// Equal temperament from A-4 (note 58) at 440 Hz.
double PitchHz(int note) {
  return 440.0 * std::pow(2.0, (note - 58) / 12.0);
}

TEST_F(TestingModeSound, ToneKeysSoundAtTheirNotesPitch) {
  StartProgram();
  OpenTestingMode();
  Press({"Enter"});
  EXPECT_LT(Rms(Render(10)), 1.0) << "silent before a key";
  struct Case {
    std::vector<std::string_view> keys;
    int note;
  };
  const Case cases[] = {
      {{"q"}, 37},                                     // C-3 at the start-up octave 2
      {{"y"}, 46},
      {{"]", "y"}, 58},
      {{"[", "[", "z"}, 13},                           // C-1
      {{"]", "]", "]", "]", "]", "]", "]", "u"}, 96},  // B-7
  };
  for (const Case& c : cases) {
    for (std::string_view key : c.keys)
      Press({key});
    // A few ticks for the attack, then a second of the held note.
    Render(4);
    const std::vector<std::int16_t> note = Render(69);
    EXPECT_GT(Rms(note), 1000.0) << c.note;
    EXPECT_NEAR(FrequencyHz(note, pc::kChipSampleRateHz), PitchHz(c.note), PitchHz(c.note) * 0.003)
        << "note " << c.note;
  }
  // O ends the note.
  Press({"o"});
  Render(20);
  EXPECT_LT(Rms(Render(10)), 1.0);
}

}  // namespace
