// SPDX-License-Identifier: GPL-2.0-or-later
// The voice editor's fifteen fields: which bits of which register byte each
// shows, how it shows them in words, and how PgUp and PgDn step them.
//
// Operator 1 is the modulator, operator 2 the carrier. The register bytes of
// a VoiceRecord, by field:
//   C0h  ----xxx-  feedback (3)         -------x  algorithm (2)
//   20h  x-------  ampl. modulation (4) -x------  vibrato (5)
//        --x-----  envelope type (6)    ---x----  key rate scaling (7)
//        ----xxxx  multiply (8)
//   40h  xx------  8ve level scaling (9) --xxxxxx output level (10, inverted)
//   60h  xxxx----  attack rate (11)     ----xxxx  decay rate (12)
//   80h  xxxx----  sustain level (13, inverted) ----xxxx release rate (14)
//   E0h  ------xx  wave form (15)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/song.h"

inline constexpr int kNameField = 1;
inline constexpr int kAlgorithmField = 2;
inline constexpr int kFeedbackField = 3;
inline constexpr int kFirstOperatorField = 4;
inline constexpr int kWaveFormField = 15;
inline constexpr int kFieldCount = 15;

struct VoiceField {
  std::string_view label;
  // The register (record order, 1..13) of operator 1; operator 2 uses the
  // next one when per_operator. 0 for the name.
  int reg;
  bool per_operator;
  std::uint8_t mask;
  std::uint8_t up_step;    // PgUp
  std::uint8_t down_step;  // PgDn
  int highlight_width;
};

// Field 1..15.
const VoiceField& FieldOf(int field);

// The register (record order) that field 2..15 of operator 1 or 2 lives in.
int FieldRegister(int field, int op);
// The register byte that field 2..15 of operator 1 or 2 lives in.
std::uint8_t& FieldByte(VoiceRecord& voice, int field, int op);
std::uint8_t FieldByte(const VoiceRecord& voice, int field, int op);

// One bit field of a byte counted up or down with wrap-around: (byte AND NOT
// mask) OR ((byte + step) AND mask). A step equal to the field's lowest bit
// counts up; a step whose bits inside the mask are all ones counts down. No
// carry leaves the field; the other bits stay.
std::uint8_t StepField(std::uint8_t byte, std::uint8_t mask, std::uint8_t step);

// The value of field 2..14 as the editor shows it, trailing blanks included
// (they erase the wider value shown before).
std::string FieldText(const VoiceRecord& voice, int field, int op);

// The wave form's picture: two rows of four characters.
struct WavePicture {
  std::array<char, 4> upper;
  std::array<char, 4> lower;
};
const WavePicture& WavePictureOf(std::uint8_t wave);

// Writes the values of fields 4..15 of one operator, one per line, from the
// cursor of the console window, in TextAttr; the wave form takes two lines.
void ShowOperator(const VoiceRecord& voice, int op);
