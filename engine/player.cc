// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player.h"

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/opl.h"

std::uint8_t Playing = 0;
std::uint8_t TickCountdown = 0;
std::uint8_t LoopPattern = 0;
std::uint8_t PlayLine = 0;
std::uint8_t PlayPattern = 0;
std::array<std::uint8_t, kChannelCount + 1> ChannelOn{};
std::array<std::uint8_t, kChannelCount + 1> VuLevel{};
std::uint8_t VuDecayPhase = 0;

namespace {

std::uint8_t KeyOff(std::uint8_t b0) {
  return static_cast<std::uint8_t>(b0 & ~kKeyOnBit);
}

std::uint8_t ChannelRegister(std::uint8_t group, std::size_t c) {
  return static_cast<std::uint8_t>(group + c - 1);
}

void PlayCommand(std::size_t c, CommandByte x) {
  VoiceRecord& voice = ChannelVoices[c];
  const int channel = static_cast<int>(c);
  if (x >= kFirstVoiceCommand && x < kFirstVolumeCommand) {
    // Loaded keyed off: the channel takes the voice's stored frequency silently.
    voice = SongVoices[static_cast<std::size_t>(x - kFirstVoiceCommand)];
    voice.Reg(kKeyBlockReg) = KeyOff(voice.Reg(kKeyBlockReg));
    LoadChannelVoice(channel, voice);
  } else if (x >= kFirstVolumeCommand && x <= kLastVolumeCommand) {
    // Keeps the key scale level (bits 6..7); the carrier's level becomes 63 - v.
    const int v = x - kFirstVolumeCommand;
    voice.Reg(kCarrierLevelReg) =
        static_cast<std::uint8_t>((voice.Reg(kCarrierLevelReg) | 0x3F) - v);
    OplWrite(OplRegisterMap(channel, kCarrierLevelReg), voice.Reg(kCarrierLevelReg));
  }
}

void PlayNote(std::size_t c, NoteByte n) {
  VoiceRecord& voice = ChannelVoices[c];
  const bool audible = ChannelOn[c] != 0;
  if (n >= kFirstNote && n <= kLastNote) {
    // Key off with the old frequency first: every note restarts the envelope,
    // and a muted channel falls silent at its next note.
    const NoteFrequency f = NoteFrequencies[n];
    OplWrite(ChannelRegister(0xB0, c), KeyOff(voice.Reg(kKeyBlockReg)));
    OplWrite(ChannelRegister(0xA0, c), f.a0);
    if (audible) {
      OplWrite(ChannelRegister(0xB0, c), static_cast<std::uint8_t>(f.b0 | kKeyOnBit));
      VuLevel[c] = kVuLevelStruck;
    }
    voice.Reg(kFrequencyLowReg) = f.a0;
    voice.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(f.b0 | kKeyOnBit);
  } else if (n == kNoteOff) {
    if (audible) OplWrite(ChannelRegister(0xB0, c), KeyOff(voice.Reg(kKeyBlockReg)));
    voice.Reg(kKeyBlockReg) = KeyOff(voice.Reg(kKeyBlockReg));
  }
}

// The pattern after the current one in song mode. A song length of 0 (the
// editor can shrink the song while it plays) goes on with pattern 0; so does
// a length past the grid that a damaged file could give.
std::uint8_t NextSongPattern() {
  if (SongLength == 0) return 0;
  const int next = (PlayPattern + 1) % SongLength;
  return next < kPatternCount ? static_cast<std::uint8_t>(next) : 0;
}

}  // namespace

void PlayerTick() {
  if (Playing == 0) return;
  TickCountdown = static_cast<std::uint8_t>(TickCountdown - 1);
  if (TickCountdown > 0) return;
  TickCountdown = SongSpeed;

  for (std::size_t c = 1; c <= kChannelCount; ++c) {
    const int channel = static_cast<int>(c);
    PlayCommand(c, CommandAt(PlayPattern, PlayLine, channel));
    PlayNote(c, NoteAt(PlayPattern, PlayLine, channel));
  }

  PlayLine = static_cast<std::uint8_t>((PlayLine + 1) % kLinesPerPattern);
  if (PlayLine == 0 && LoopPattern == 0) PlayPattern = NextSongPattern();
}

void StartPlayback(std::uint8_t loop, std::uint8_t pattern) {
  if (pattern >= SongLength && loop == 0) return;
  if (pattern >= kPatternCount) return;
  SilenceAllChannels();
  Playing = 1;
  PlayPattern = pattern;
  PlayLine = 0;
  LoopPattern = loop;
}

void PlayCellCommand(int c, CommandByte x) {
  PlayCommand(static_cast<std::size_t>(c), x);
}

void PlayCellNote(int c, NoteByte n) {
  PlayNote(static_cast<std::size_t>(c), n);
}

void StopPlayback() {
  SilenceAllChannels();
  Playing = 0;
  TraceOn = 0;
}
