// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/opl.h"

#include "engine/player.h"
#include "platform/port_bus.h"

std::uint16_t OplPortBase = kAdLibBase;

namespace {

// After an index write the chip needs 3.3 us, after a data write 23 us; at
// one I/O cycle (0.7 us) per access these status reads are that pause.
constexpr int kReadsAfterIndex = 5;
constexpr int kReadsAfterData = 27;

constexpr std::array<std::array<std::uint8_t, kVoiceRegisterCount>, kChannelCount> kRegisterRows = {
    {
        {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xA0, 0xB0, 0xC0, 0xE0, 0xE3},
        {0x21, 0x24, 0x41, 0x44, 0x61, 0x64, 0x81, 0x84, 0xA1, 0xB1, 0xC1, 0xE1, 0xE4},
        {0x22, 0x25, 0x42, 0x45, 0x62, 0x65, 0x82, 0x85, 0xA2, 0xB2, 0xC2, 0xE2, 0xE5},
        {0x28, 0x2B, 0x48, 0x4B, 0x68, 0x6B, 0x88, 0x8B, 0xA3, 0xB3, 0xC3, 0xE8, 0xEB},
        {0x29, 0x2C, 0x49, 0x4C, 0x69, 0x6C, 0x89, 0x8C, 0xA4, 0xB4, 0xC4, 0xE9, 0xEC},
        {0x2A, 0x2D, 0x4A, 0x4D, 0x6A, 0x6D, 0x8A, 0x8D, 0xA5, 0xB5, 0xC5, 0xEA, 0xED},
        {0x30, 0x33, 0x50, 0x53, 0x70, 0x73, 0x90, 0x93, 0xA6, 0xB6, 0xC6, 0xF0, 0xF3},
        {0x31, 0x34, 0x51, 0x54, 0x71, 0x74, 0x91, 0x94, 0xA7, 0xB7, 0xC7, 0xF1, 0xF4},
        {0x32, 0x35, 0x52, 0x55, 0x72, 0x75, 0x92, 0x95, 0xA8, 0xB8, 0xC8, 0xF2, 0xF5},
    }};

// Frequency numbers of C .. B in every block: at the standard 3.58 MHz clock
// 244h in block 4 is 440 Hz.
constexpr std::array<std::uint16_t, 12> kFrequencyNumbers = {
    0x159, 0x16D, 0x183, 0x19A, 0x1B2, 0x1CC, 0x1E8, 0x205, 0x223, 0x244, 0x267, 0x28B};

constexpr std::array<NoteFrequency, 97> MakeNoteFrequencies() {
  std::array<NoteFrequency, 97> table{};
  for (int n = 1; n <= 96; ++n) {
    const int block = (n - 1) / 12;
    const int fnum = kFrequencyNumbers[static_cast<std::size_t>((n - 1) % 12)];
    table[static_cast<std::size_t>(n)] = {static_cast<std::uint8_t>(fnum & 0xFF),
                                          static_cast<std::uint8_t>(block * 4 + (fnum >> 8))};
  }
  return table;
}

}  // namespace

const std::array<NoteFrequency, 97> NoteFrequencies = MakeNoteFrequencies();

void OplWrite(std::uint8_t reg, std::uint8_t value) {
  const std::uint16_t base = OplPortBase;
  pc::Out(base, reg);
  pc::InDiscarding(base, kReadsAfterIndex);
  pc::Out(static_cast<std::uint16_t>(base + 1), value);
  pc::InDiscarding(base, kReadsAfterData);
}

std::uint8_t OplRegisterMap(int c, int k) {
  return kRegisterRows[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(k - 1)];
}

void LoadChannelVoice(int c, const VoiceRecord& voice) {
  for (int k = 1; k <= kVoiceRegisterCount; ++k)
    OplWrite(OplRegisterMap(c, k), voice.Reg(k));
}

void SilenceAllChannels() {
  for (int c = 1; c <= kChannelCount; ++c) {
    ChannelVoices[static_cast<std::size_t>(c)] = Silence;
    LoadChannelVoice(c, Silence);
  }
  TickCountdown = 1;
  LoopPattern = 0;
  PlayPattern = 0;
  PlayLine = 0;
}

void InitOplChip() {
  OplWrite(0x01, 0x20);
  OplWrite(0x08, 0x00);
  OplWrite(0xBD, 0xC0);
}
