// The register image of the YM3812: the single source of truth for every
// setting. Fields are decoded by the one-line accessors below, named for
// what they mean. Writes to addresses that hold no register are not stored.
//
//   addr    bits      field
//   01      --x-----  WSE: waveform select enable (gates writes to E0-F5)
//           xx-xxxxx  LSI test bits (not modelled)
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
// Operator registers are addressed by slot (0..17, see kSlotOffset),
// channel registers by channel (0..8).
#pragma once

#include <array>
#include <cstdint>

#include "chip/tables.h"

namespace chip {

struct Registers {
  std::array<std::uint8_t, 256> raw{};

  std::uint8_t Op(unsigned base, int slot) const {
    return raw[base + kSlotOffset[static_cast<std::size_t>(slot)]];
  }
  std::uint8_t Ch(unsigned base, int channel) const {
    return raw[base + static_cast<unsigned>(channel)];
  }

  // Global registers.
  bool WaveformSelectEnabled() const { return (raw[0x01] & 0x20) != 0; }
  std::uint8_t Timer1Preset() const { return raw[0x02]; }
  std::uint8_t Timer2Preset() const { return raw[0x03]; }
  bool Timer1Masked() const { return (raw[0x04] & 0x40) != 0; }
  bool Timer2Masked() const { return (raw[0x04] & 0x20) != 0; }
  bool Timer2Started() const { return (raw[0x04] & 0x02) != 0; }
  bool Timer1Started() const { return (raw[0x04] & 0x01) != 0; }
  bool CsmMode() const { return (raw[0x08] & 0x80) != 0; }
  bool NoteSelect() const { return (raw[0x08] & 0x40) != 0; }
  bool DeepTremolo() const { return (raw[0xBD] & 0x80) != 0; }
  bool DeepVibrato() const { return (raw[0xBD] & 0x40) != 0; }
  bool RhythmMode() const { return (raw[0xBD] & 0x20) != 0; }
  std::uint8_t RhythmKeys() const { return raw[0xBD] & 0x1F; }

  // Operator registers.
  bool Tremolo(int s) const { return (Op(0x20, s) & 0x80) != 0; }
  bool Vibrato(int s) const { return (Op(0x20, s) & 0x40) != 0; }
  bool SustainedEnvelope(int s) const { return (Op(0x20, s) & 0x20) != 0; }
  bool KeyScaleRate(int s) const { return (Op(0x20, s) & 0x10) != 0; }
  unsigned Multiple(int s) const { return Op(0x20, s) & 0x0Fu; }
  unsigned KeyScaleLevel(int s) const { return Op(0x40, s) >> 6; }
  unsigned TotalLevel(int s) const { return Op(0x40, s) & 0x3Fu; }
  unsigned AttackRate(int s) const { return Op(0x60, s) >> 4; }
  unsigned DecayRate(int s) const { return Op(0x60, s) & 0x0Fu; }
  unsigned SustainLevel(int s) const { return Op(0x80, s) >> 4; }
  unsigned ReleaseRate(int s) const { return Op(0x80, s) & 0x0Fu; }
  unsigned Waveform(int s) const { return Op(0xE0, s) & 0x03u; }

  // Channel registers.
  unsigned FNumber(int c) const { return Ch(0xA0, c) | (Ch(0xB0, c) & 0x03u) << 8; }
  unsigned Block(int c) const { return (Ch(0xB0, c) >> 2) & 0x07u; }
  bool KeyOn(int c) const { return (Ch(0xB0, c) & 0x20) != 0; }
  unsigned Feedback(int c) const { return (Ch(0xC0, c) >> 1) & 0x07u; }
  bool Additive(int c) const { return (Ch(0xC0, c) & 0x01) != 0; }
};

}  // namespace chip
