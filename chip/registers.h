// SPDX-License-Identifier: GPL-2.0-or-later
// The registers of the YM3812. Fields are decoded by the one-line accessors
// below, named for what they mean. Writes to addresses that hold no
// register are not stored.
//
//   addr    bits      field
//   01      --x-----  WSE: waveform select enable (gates writes to E0-F5)
//           x-------  test: LFOs held at 0, 1s shifted into the noise register
//           ----x---  test: vibrato and tremolo step every sample
//           -----x--  test: phases restart at every step
//           ------x-  test: timers count at every step
//           -------x  test: slots heard without any attenuation
//           -x-x----  test bits with no effect on the sound
//   02      xxxxxxxx  timer 1 preset (counts up every 80.5 us)
//   03      xxxxxxxx  timer 2 preset (counts up every 321.8 us)
//   04      x-------  IRQ reset: clears the flags; such a write is not stored
//           -x------  mask timer 1     --x-----  mask timer 2
//           ------x-  start timer 2    -------x  start timer 1
//   08      x-------  CSM: timer 1 overflow keys every operator on
//           -x------  NTS: F-number bit 8 (not 9) completes the key scale value
//   20-35   x-------  AM: tremolo on    -x------  VIB: vibrato on
//           --x-----  EGT: sustained (1) or percussive (0) envelope
//           ---x----  KSR: key scale rate    ----xxxx  MULT: frequency multiple
//   40-55   xx------  KSL: key scale level (off, 3, 1.5, 6 dB per octave)
//           --xxxxxx  TL: total level (0.75 dB steps)
//   60-75   xxxx----  AR: attack rate    ----xxxx  DR: decay rate
//   80-95   xxxx----  SL: sustain level (3 dB steps)   ----xxxx  RR: release rate
//   A0-A8   xxxxxxxx  F-number bits 7-0
//   B0-B8   --x-----  KEY-ON    ---xxx--  BLOCK (octave)    ------xx  F-number bits 9-8
//   BD      x-------  DAM: tremolo depth 4.8 dB (1) or 1 dB (0)
//           -x------  DVB: vibrato depth 14 cent (1) or 7 cent (0)
//           --x-----  RHY: rhythm mode
//           ---x----  BD   ----x---  SD   -----x--  TOM   ------x-  CY   -------x  HH
//   C0-C8   ----xxx-  FB: modulator feedback    -------x  CON: additive (1) or FM (0)
//   E0-F5   ------xx  WS: waveform
//
// A write reaches the slots that read it at different samples (see
// write_timing.h), so the register image holds what was written, and each
// slot keeps a copy of the bytes it reads as it sees them.
#pragma once

#include <array>
#include <cstdint>

#include "chip/tables.h"

namespace chip {

// The register image: every byte written to an address that has a
// register, as it was last written.
struct Registers {
  std::array<std::uint8_t, 256> raw{};

  bool WaveformSelectEnabled() const { return (raw[0x01] & 0x20) != 0; }
};

// The test bits of 01h that act (a program never sets them; a VGM file may).
inline constexpr std::uint8_t kTestFullLevel = 0x01;
inline constexpr std::uint8_t kTestTimers = 0x02;
inline constexpr std::uint8_t kTestPhaseHeld = 0x04;
inline constexpr std::uint8_t kTestLfoFast = 0x08;
inline constexpr std::uint8_t kTestLfoReset = 0x80;
inline constexpr std::uint8_t kTestBits =
    kTestFullLevel | kTestTimers | kTestPhaseHeld | kTestLfoFast | kTestLfoReset;

// The operator register groups 20h, 40h, 60h, 80h and E0h, in that order.
inline constexpr std::array<std::uint8_t, 5> kOperatorGroups = {0x20, 0x40, 0x60, 0x80, 0xE0};

// The registers one slot reads: its own operator registers, its channel's
// A0h, B0h and C0h (a modulator's connection; the feedback has a reader of
// its own), BDh, 08h and 01h.
struct SlotRegisters {
  std::array<std::uint8_t, 5> op{};  // kOperatorGroups
  std::uint8_t fnum_low = 0;         // A0h + channel
  std::uint8_t fnum_high = 0;        // B0h + channel
  std::uint8_t connection = 0;       // C0h + channel
  std::uint8_t rhythm = 0;           // BDh
  std::uint8_t note = 0;             // 08h
  std::uint8_t test = 0;             // 01h

  // Operator registers.
  bool Tremolo() const { return (op[0] & 0x80) != 0; }
  bool Vibrato() const { return (op[0] & 0x40) != 0; }
  bool SustainedEnvelope() const { return (op[0] & 0x20) != 0; }
  bool KeyScaleRate() const { return (op[0] & 0x10) != 0; }
  unsigned Multiple() const { return op[0] & 0x0Fu; }
  unsigned KeyScaleLevel() const { return op[1] >> 6; }
  unsigned TotalLevel() const { return op[1] & 0x3Fu; }
  unsigned AttackRate() const { return op[2] >> 4; }
  unsigned DecayRate() const { return op[2] & 0x0Fu; }
  unsigned SustainLevel() const { return op[3] >> 4; }
  unsigned ReleaseRate() const { return op[3] & 0x0Fu; }
  unsigned Waveform() const { return op[4] & 0x03u; }

  // The channel's registers.
  unsigned FNumber() const { return fnum_low | (fnum_high & 0x03u) << 8; }
  unsigned Block() const { return (fnum_high >> 2) & 0x07u; }
  bool KeyOn() const { return (fnum_high & 0x20) != 0; }
  bool Additive() const { return (connection & 0x01) != 0; }

  // Global registers.
  bool NoteSelect() const { return (note & 0x40) != 0; }
  bool DeepTremolo() const { return (rhythm & 0x80) != 0; }
  bool DeepVibrato() const { return (rhythm & 0x40) != 0; }
  bool RhythmMode() const { return (rhythm & 0x20) != 0; }
  std::uint8_t RhythmKeys() const { return rhythm & 0x1F; }
};

// The feedback (0..7) in a channel's C0h.
inline unsigned FeedbackOf(std::uint8_t connection) {
  return (connection >> 1) & 0x07u;
}

}  // namespace chip
