// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/voice_fields.h"

#include "shell/glyphs.h"
#include "tui/console.h"

namespace {

// Register numbers of the record (engine/song.h).
constexpr int kReg20 = 1, kReg40 = 3, kReg60 = 5, kReg80 = 7, kRegC0 = 11, kRegE0 = 12;

constexpr VoiceField kFields[kFieldCount] = {
    {"\xB3 Name      :", 0, false, 0x00, 0x00, 0x00, 10},
    {"\xB3 Algorithm :", kRegC0, false, 0x01, 0x01, 0x01, 45},
    {"\xB3 FeedBack  :", kRegC0, false, 0x0E, 0x02, 0x0E, 1},
    {"Ampl. Modulation  :", kReg20, true, 0x80, 0x80, 0x80, 3},
    {"Vibrato           :", kReg20, true, 0x40, 0x40, 0x40, 3},
    {"Envelope Type     :", kReg20, true, 0x20, 0x20, 0x20, 7},
    {"Key Rate Scaling  :", kReg20, true, 0x10, 0x10, 0x10, 3},
    {"Multiply          :", kReg20, true, 0x0F, 0x01, 0x0F, 2},
    {"8ve Level Scaling :", kReg40, true, 0xC0, 0x40, 0xC0, 5},
    // Attenuations: the register goes down on PgUp, the number shown up.
    {"Output level      :", kReg40, true, 0x3F, 0xFF, 0x01, 2},
    {"Attack Rate       :", kReg60, true, 0xF0, 0x10, 0xF0, 2},
    {"Decay Rate        :", kReg60, true, 0x0F, 0x01, 0x0F, 2},
    {"Sustain Level     :", kReg80, true, 0xF0, 0xF0, 0x10, 2},
    {"Release Rate      :", kReg80, true, 0x0F, 0x01, 0x0F, 2},
    {"Wave form         :", kRegE0, true, 0x03, 0x01, 0x03, 4},
};

// Character 171 of the PC's set.
constexpr char kHalf = '\xAB';

std::string OnOff(bool on) {
  return on ? "On " : "Off";
}

// Glyphs 210..216: arcs above and below the base line, the flat base line,
// a vertical edge.
constexpr char Wave(int i) {
  return static_cast<char>(kFirstWaveGlyph + i);
}
constexpr char k210 = Wave(0), k211 = Wave(1), k212 = Wave(2), k213 = Wave(3), k214 = Wave(4),
               k215 = Wave(5), k216 = Wave(6);

constexpr WavePicture kWavePictures[4] = {
    {{k210, k212, k216, ' '}, {' ', ' ', k211, k213}},  // sine
    {{k210, k212, k214, k214}, {' ', ' ', ' ', ' '}},   // half sine
    {{k210, k212, k210, k212}, {' ', ' ', ' ', ' '}},   // absolute sine
    {{k210, k215, k210, k215}, {' ', ' ', ' ', ' '}},   // quarter sine pulses
};

}  // namespace

const VoiceField& FieldOf(int field) {
  return kFields[field - 1];
}

int FieldRegister(int field, int op) {
  const VoiceField& f = FieldOf(field);
  return f.per_operator ? f.reg + op - 1 : f.reg;
}

std::uint8_t& FieldByte(VoiceRecord& voice, int field, int op) {
  return voice.Reg(FieldRegister(field, op));
}

std::uint8_t FieldByte(const VoiceRecord& voice, int field, int op) {
  return voice.Reg(FieldRegister(field, op));
}

std::uint8_t StepField(std::uint8_t byte, std::uint8_t mask, std::uint8_t step) {
  return static_cast<std::uint8_t>((byte & ~mask) | ((byte + step) & mask));
}

std::string FieldText(const VoiceRecord& voice, int field, int op) {
  const std::uint8_t b = FieldByte(voice, field, op);
  switch (field) {
    case kAlgorithmField:
      return (b & 0x01) != 0 ? "Additive synthesis            " : "Frequency modulation synthesis";
    case kFeedbackField:
      return std::to_string((b >> 1) & 0x07);
    case 4:
      return OnOff((b & 0x80) != 0);
    case 5:
      return OnOff((b & 0x40) != 0);
    case 6:
      return (b & 0x20) != 0 ? "Sustain" : "Release";
    case 7:
      return OnOff((b & 0x10) != 0);
    case 8: {
      const int multiply = b & 0x0F;
      return multiply == 0 ? std::string{kHalf, ' '} : std::to_string(multiply) + "  ";
    }
    case 9: {
      static const std::string kScaling[4] = {"None ", std::string("1") + kHalf + " dB", "3 dB ",
                                              "6 dB "};
      return kScaling[b >> 6];
    }
    case 10: {
      const int level = 63 - (b & 0x3F);
      return {static_cast<char>('0' + level / 10), static_cast<char>('0' + level % 10)};
    }
    case 11:
      return std::to_string(b >> 4) + " ";
    case 12:
      return std::to_string(b & 0x0F) + " ";
    case 13:
      return std::to_string(15 - (b >> 4)) + " ";
    case 14:
      return std::to_string(b & 0x0F) + " ";
    default:
      return {};
  }
}

const WavePicture& WavePictureOf(std::uint8_t wave) {
  return kWavePictures[wave & 0x03];
}

void ShowOperator(const VoiceRecord& voice, int op) {
  for (int field = kFirstOperatorField; field < kWaveFormField; ++field)
    WriteLn(FieldText(voice, field, op));
  const WavePicture& picture = WavePictureOf(FieldByte(voice, kWaveFormField, op));
  WriteLn(std::string_view(picture.upper.data(), picture.upper.size()));
  Write(std::string_view(picture.lower.data(), picture.lower.size()));
}
