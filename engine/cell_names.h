// SPDX-License-Identifier: GPL-2.0-or-later
// The two cell encodings and their three-character display names.
//
// NoteByte: 0 empty "...", 1..96 a note (octave * 12 + semitone + 1, "C-0"
// .. "B-7"), 97..126 no note "???", 127 note off "OFF".
// CommandByte: 0 none "...", 1..15 porta up "U01".."U15", 16 "???", 17..31
// porta down "D01".."D15", 32..63 select song voice "I00".."I31", 64..127
// volume "V00".."V63" (63 loudest).
// Bytes 128..255 are never produced by the editors, but a file can hold them:
// they play nothing and show as "???".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

using NoteByte = std::uint8_t;
using CommandByte = std::uint8_t;

inline constexpr NoteByte kNoteEmpty = 0;
inline constexpr NoteByte kFirstNote = 1;
inline constexpr NoteByte kLastNote = 96;
inline constexpr NoteByte kNoteOff = 127;

inline constexpr CommandByte kFirstVoiceCommand = 32;   // "I00"
inline constexpr CommandByte kFirstVolumeCommand = 64;  // "V00"
inline constexpr CommandByte kLastVolumeCommand = 127;  // "V63"

using CellName = std::array<char, 3>;
inline constexpr int kNamedCellValues = 128;

// Indexed by the byte value 0..127.
extern const std::array<CellName, kNamedCellValues> NoteNames;
extern const std::array<CellName, kNamedCellValues> CommandNames;

// The name of any byte value: the tables for 0..127, "???" above.
std::string_view NoteName(std::uint8_t value);
std::string_view CommandName(std::uint8_t value);
