// SPDX-License-Identifier: GPL-2.0-or-later
// The song in memory: the pattern grid, the voice records, the song's length,
// speed, name and composer.
//
// There is one song, held in globals. The foreground edits it; the tick's
// player reads it (the machine lock keeps every access whole).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/pstring.h"

// --- The pattern grid (PatternStore) -------------------------------------
//
// Two planes of identical shape, one byte per cell: NotePlane holds NoteBytes,
// CommandPlane CommandBytes. Cell (pattern p, line l, channel c) is at
// p * 576 + l * 9 + (c - 1) in both: a pattern is 576 bytes, a line 9, channel
// 1 first. Block copies and the song files rely on this layout.

inline constexpr int kPatternCount = 64;
inline constexpr int kLinesPerPattern = 64;
inline constexpr int kChannelCount = 9;
inline constexpr int kLineBytes = kChannelCount;                          // 9
inline constexpr int kPatternBytes = kLinesPerPattern * kLineBytes;       // 576
inline constexpr int kPatternPlaneBytes = kPatternCount * kPatternBytes;  // 36,864

using PatternPlane = std::array<std::uint8_t, kPatternPlaneBytes>;

// Allocated once at start-up (AllocatePatternStore), never freed before exit.
extern std::unique_ptr<PatternPlane> NotePlane;
extern std::unique_ptr<PatternPlane> CommandPlane;

// Allocates both planes unless they are there; a failed allocation throws
// std::bad_alloc, which ends the program with its out-of-memory stop.
void AllocatePatternStore();

// p 0..63, l 0..63, c 1..9.
inline constexpr std::size_t PatternCellOffset(int p, int l, int c) {
  return static_cast<std::size_t>(p * kPatternBytes + l * kLineBytes + (c - 1));
}
inline std::uint8_t& NoteAt(int p, int l, int c) {
  return (*NotePlane)[PatternCellOffset(p, l, c)];
}
inline std::uint8_t& CommandAt(int p, int l, int c) {
  return (*CommandPlane)[PatternCellOffset(p, l, c)];
}

// --- Voice records ---------------------------------------------------------
//
// 24 bytes, copied byte for byte between the song, the bank, the player, the
// files and the chip:
//   0      name length (0..10)       1..10  name (String[10])
//   11     reg 1  modulator 20h      12     reg 2  carrier 20h   AM, VIB, EG type, KSR, MULT
//   13     reg 3  modulator 40h      14     reg 4  carrier 40h   KSL (bits 6..7), TL (bits 0..5)
//   15     reg 5  modulator 60h      16     reg 6  carrier 60h   attack rate, decay rate
//   17     reg 7  modulator 80h      18     reg 8  carrier 80h   sustain level, release rate
//   19     reg 9  channel A0h: frequency number, low 8 bits
//   20     reg 10 channel B0h: key-on (bit 5), block (bits 2..4), frequency number bits 8..9
//   21     reg 11 channel C0h: feedback (bits 1..3), connection (bit 0)
//   22     reg 12 modulator E0h      23     reg 13 carrier E0h   wave select

inline constexpr int kVoiceRegisterCount = 13;
inline constexpr int kCarrierLevelReg = 4;
inline constexpr int kFrequencyLowReg = 9;
inline constexpr int kKeyBlockReg = 10;
inline constexpr std::uint8_t kKeyOnBit = 0x20;

struct VoiceRecord {
  pc::PString<10> name;
  std::array<std::uint8_t, kVoiceRegisterCount> registers{};

  // Register k, 1..13, in record order.
  std::uint8_t& Reg(int k) { return registers[static_cast<std::size_t>(k - 1)]; }
  std::uint8_t Reg(int k) const { return registers[static_cast<std::size_t>(k - 1)]; }

  // Byte for byte, the characters after the name's end included.
  friend bool operator==(const VoiceRecord& a, const VoiceRecord& b);
};
static_assert(sizeof(VoiceRecord) == 24);
static_assert(alignof(VoiceRecord) == 1);
static_assert(offsetof(VoiceRecord, name) == 0);
static_assert(offsetof(VoiceRecord, registers) == 11);

// Both operators at output level 63, frequency 0, key off, sine waves.
extern const VoiceRecord Silence;

// --- The song's voices and globals ----------------------------------------

inline constexpr int kSongVoiceCount = 32;
inline constexpr int kBankVoiceCount = 200;

// SongVoices[0..31]: the voices "I00".."I31" select; part of the song.
extern std::array<VoiceRecord, kSongVoiceCount> SongVoices;
// BankVoices[1..200]: ST.BNK; element 0 is not used.
extern std::array<VoiceRecord, kBankVoiceCount + 1> BankVoices;
// ChannelVoices[1..9]: the voice last programmed into each chip channel, with
// registers 4, 9 and 10 as last sent; element 0 is not used.
extern std::array<VoiceRecord, kChannelCount + 1> ChannelVoices;

extern std::uint8_t SongLength;  // patterns in the song, 0..64
extern std::uint8_t SongSpeed;   // ticks per line, 1..99 (a file may hold any byte)
extern pc::PString<40> SongName;
extern pc::PString<40> SongComposer;

// The empty song: length 0, speed 8, every cell empty, every song voice and
// channel record Silence (nothing is written to the chip), the default name
// and composer. Leaves the player's position, ChannelOn, VuLevel, the bank and
// the editor alone.
void NewSong();

// The number of patterns up to the last one that holds a note: 64, less every
// trailing pattern whose 576 note bytes are all 0. Commands do not count.
std::uint8_t SongLengthFromNotes();
