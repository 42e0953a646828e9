// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/song.h"

#include <algorithm>
#include <cstring>

#include "engine/player.h"

std::unique_ptr<PatternPlane> NotePlane;
std::unique_ptr<PatternPlane> CommandPlane;

void AllocatePatternStore() {
  if (!NotePlane) NotePlane = std::make_unique<PatternPlane>();
  if (!CommandPlane) CommandPlane = std::make_unique<PatternPlane>();
}

bool operator==(const VoiceRecord& a, const VoiceRecord& b) {
  return std::memcmp(&a, &b, sizeof(VoiceRecord)) == 0;
}

namespace {

constexpr VoiceRecord MakeSilence() {
  VoiceRecord v;
  v.name.len = 10;
  v.name.chars = {'S', 'i', 'l', 'e', 'n', 'c', 'e', ' ', ' ', ' '};
  v.registers = {0x01, 0x01, 0x3F, 0x3F, 0x00, 0x00, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00};
  return v;
}

}  // namespace

const VoiceRecord Silence = MakeSilence();

std::array<VoiceRecord, kSongVoiceCount> SongVoices;
std::array<VoiceRecord, kBankVoiceCount + 1> BankVoices;
std::array<VoiceRecord, kChannelCount + 1> ChannelVoices;

std::uint8_t SongLength = 0;
std::uint8_t SongSpeed = 0;
pc::PString<40> SongName;
pc::PString<40> SongComposer;

void NewSong() {
  SongLength = 0;
  SongSpeed = 8;
  TickCountdown = 1;
  AllocatePatternStore();
  NotePlane->fill(0);
  CommandPlane->fill(0);
  SongVoices.fill(Silence);
  ChannelVoices.fill(Silence);
  SongName = "Quavermill";
  SongComposer = "Kestrelix";
}

namespace {

bool PatternHasNote(int pattern) {
  const auto first = NotePlane->begin() + static_cast<std::ptrdiff_t>(pattern) * kPatternBytes;
  return std::any_of(first, first + kPatternBytes, [](std::uint8_t n) { return n != 0; });
}

}  // namespace

std::uint8_t SongLengthFromNotes() {
  int length = kPatternCount;
  while (length > 0 && !PatternHasNote(length - 1))
    --length;
  return static_cast<std::uint8_t>(length);
}
