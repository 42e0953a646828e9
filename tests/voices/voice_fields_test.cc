// SPDX-License-Identifier: GPL-2.0-or-later
// The voice editor's fields without the screen: each field's mask and steps
// through StepField, and the words the new byte shows as.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/song.h"
#include "shell/glyphs.h"
#include "voices/voice_fields.h"

namespace {

enum Key { kPgUp, kPgDn };

struct StepCase {
  const char* what;
  int field;
  int op;
  std::uint8_t before;
  Key key;
  std::uint8_t after;
  std::string shown;  // FieldText of the new byte
};

const StepCase kStepCases[] = {
    {"output level 63 wraps to 00", 10, 1, 0x80, kPgUp, 0xBF, "00"},
    {"output level 00 wraps to 63", 10, 1, 0x7F, kPgDn, 0x40, "63"},
    {"output level up one", 10, 2, 0x3F, kPgUp, 0x3E, "01"},
    {"multiply 1 down to a half", 8, 1, 0x21, kPgDn, 0x20, "\xAB "},
    {"multiply a half down to 15", 8, 1, 0x20, kPgDn, 0x2F, "15  "},
    {"multiply 15 up to a half", 8, 2, 0xEF, kPgUp, 0xE0, "\xAB "},
    {"multiply up to 2", 8, 1, 0x01, kPgUp, 0x02, "2  "},
    {"feedback 7 up to 0 keeps the algorithm bit", 3, 1, 0x0F, kPgUp, 0x01, "0"},
    {"feedback 0 down to 7", 3, 2, 0x00, kPgDn, 0x0E, "7"},
    {"algorithm toggles up", 2, 1, 0x0E, kPgUp, 0x0F, "Additive synthesis            "},
    {"algorithm toggles down", 2, 1, 0x0F, kPgDn, 0x0E, "Frequency modulation synthesis"},
    {"8ve level scaling None to 1.5 dB", 9, 1, 0x15, kPgUp, 0x55, "1\xAB dB"},
    {"8ve level scaling 1.5 to 3 dB", 9, 1, 0x55, kPgUp, 0x95, "3 dB "},
    {"8ve level scaling 3 to 6 dB", 9, 1, 0x95, kPgUp, 0xD5, "6 dB "},
    {"8ve level scaling 6 dB wraps to None", 9, 1, 0xD5, kPgUp, 0x15, "None "},
    {"8ve level scaling down from None to 6 dB", 9, 2, 0x15, kPgDn, 0xD5, "6 dB "},
    {"sustain level up: the register goes down", 13, 1, 0x35, kPgUp, 0x25, "13 "},
    {"sustain level down: the register goes up", 13, 1, 0x35, kPgDn, 0x45, "11 "},
    {"sustain level 15 wraps to 0", 13, 2, 0x0A, kPgUp, 0xFA, "0 "},
    {"attack rate 15 wraps to 0", 11, 1, 0xF3, kPgUp, 0x03, "0 "},
    {"decay rate 0 wraps to 15", 12, 1, 0xF0, kPgDn, 0xFF, "15 "},
    {"release rate up", 14, 2, 0xF9, kPgUp, 0xFA, "10 "},
    {"ampl. modulation on", 4, 1, 0x01, kPgUp, 0x81, "On "},
    {"ampl. modulation off with the other key", 4, 1, 0x81, kPgDn, 0x01, "Off"},
    {"vibrato on", 5, 2, 0x01, kPgDn, 0x41, "On "},
    {"envelope type sustain", 6, 1, 0x01, kPgUp, 0x21, "Sustain"},
    {"envelope type release", 6, 1, 0x21, kPgDn, 0x01, "Release"},
    {"key rate scaling on", 7, 2, 0xEF, kPgUp, 0xFF, "On "},
};

class StepFieldCase : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepFieldCase, StepsOnlyItsBitsAndShowsTheNewValue) {
  const StepCase& c = GetParam();
  const VoiceField& f = FieldOf(c.field);
  VoiceRecord voice = Silence;
  FieldByte(voice, c.field, c.op) = c.before;
  const VoiceRecord untouched = voice;
  std::uint8_t& byte = FieldByte(voice, c.field, c.op);
  byte = StepField(byte, f.mask, c.key == kPgUp ? f.up_step : f.down_step);
  EXPECT_EQ(int(byte), int(c.after));
  EXPECT_EQ(FieldText(voice, c.field, c.op), c.shown);
  // Nothing else of the voice moved: the other operator's byte neither.
  for (int k = 1; k <= kVoiceRegisterCount; ++k) {
    if (k == FieldRegister(c.field, c.op)) continue;
    EXPECT_EQ(voice.Reg(k), untouched.Reg(k)) << k;
  }
}

std::string CaseName(const ::testing::TestParamInfo<StepCase>& param_info) {
  std::string name = param_info.param.what;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fields, StepFieldCase, ::testing::ValuesIn(kStepCases), CaseName);

TEST(VoiceFields, EachOperatorFieldLivesInItsOperatorsRegister) {
  // Modulator registers 1, 3, 5, 7, 12; carrier 2, 4, 6, 8, 13; C0h is 11.
  const std::pair<int, int> regs[] = {{4, 1},  {8, 1},  {9, 3},  {10, 3}, {11, 5},
                                      {12, 5}, {13, 7}, {14, 7}, {15, 12}};
  for (const auto& [field, reg] : regs) {
    EXPECT_EQ(FieldRegister(field, 1), reg) << field;
    EXPECT_EQ(FieldRegister(field, 2), reg + 1) << field;
  }
  EXPECT_EQ(FieldRegister(2, 2), 11);
  EXPECT_EQ(FieldRegister(3, 2), 11);
}

TEST(VoiceFields, WavePicturesUseTheWaveGlyphs) {
  const auto g = [](int code) { return static_cast<char>(code); };
  const std::pair<std::string, std::string> pictures[] = {
      {{g(210), g(212), g(216), ' '}, {' ', ' ', g(211), g(213)}},
      {{g(210), g(212), g(214), g(214)}, "    "},
      {{g(210), g(212), g(210), g(212)}, "    "},
      {{g(210), g(215), g(210), g(215)}, "    "},
  };
  for (std::uint8_t wave = 0; wave < 4; ++wave) {
    // The bits above the wave select do not change the picture.
    const WavePicture& p = WavePictureOf(static_cast<std::uint8_t>(wave | 0xFC));
    EXPECT_EQ(std::string(p.upper.begin(), p.upper.end()), pictures[wave].first) << int(wave);
    EXPECT_EQ(std::string(p.lower.begin(), p.lower.end()), pictures[wave].second) << int(wave);
  }
  EXPECT_EQ(kFirstWaveGlyph, 210);
}

}  // namespace
