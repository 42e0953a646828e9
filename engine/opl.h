// SPDX-License-Identifier: GPL-2.0-or-later
// The only code that talks to the FM chip: single register writes through the
// card's index and data ports, the register map of the nine melodic channels,
// voice loading, silencing, the chip's start-up writes and the note table.
#pragma once

#include <array>
#include <cstdint>

#include "engine/song.h"

// The card's I/O base: 388h (AdLib, the start value), 228h or 248h
// (SoundBlaster at 220h or 240h). Index to base, data to base + 1, status
// from base.
extern std::uint16_t OplPortBase;
inline constexpr std::uint16_t kAdLibBase = 0x388;

// One register write: index, 5 status reads, data, 27 status reads. The reads
// are the pause the chip needs after each port write (3.3 us after the index,
// 23 us after the data); there is no status test and no time-out. Called
// under the machine lock, which makes each write whole against the tick.
void OplWrite(std::uint8_t reg, std::uint8_t value);

// The chip register for voice register k (1..13, record order) of channel c
// (1..9). Modulator/carrier operator offsets of the channels: 00/03, 01/04,
// 02/05, 08/0B, 09/0C, 0A/0D, 10/13, 11/14, 12/15; registers 9..11 are the
// channel's A0h, B0h and C0h + c - 1.
std::uint8_t OplRegisterMap(int c, int k);

// A0h and B0h (without key-on) values of a note.
struct NoteFrequency {
  std::uint8_t a0;  // frequency number, low 8 bits
  std::uint8_t b0;  // block (octave) in bits 2..4, frequency number bits 8..9
  friend bool operator==(const NoteFrequency&, const NoteFrequency&) = default;
};
// NoteFrequencies[1..96] by NoteByte; element 0 is not used.
extern const std::array<NoteFrequency, 97> NoteFrequencies;

// Writes the voice's 13 registers into channel c in record order; register 10
// goes out as it is, key-on bit included.
void LoadChannelVoice(int c, const VoiceRecord& voice);

// Silence into every channel record and into the chip (117 writes, channel 1
// first), then TickCountdown 1 and the play position and loop flag 0. Leaves
// Playing alone.
void SilenceAllChannels();

// The chip's three start-up writes: wave select on, CSM and note select off,
// deep AM and deep vibrato on with rhythm mode off.
void InitOplChip();
