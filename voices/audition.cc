// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/audition.h"

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "voices/test_voices.h"

namespace {

VoiceRecord& ChannelRecord() {
  return ChannelVoices[kAuditionChannel];
}

// The voice into the channel without a key-on: a song voice from a file may
// hold the bit in its B0h byte.
void LoadQuietly(const VoiceRecord& voice) {
  VoiceRecord quiet = voice;
  quiet.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(quiet.Reg(kKeyBlockReg) & ~kKeyOnBit);
  LoadChannelVoice(kAuditionChannel, quiet);
}

void Play(Audition& a, const VoiceRecord& voice) {
  LoadQuietly(voice);
  StrikeNote(kAuditionChannel, a.note);
  a.sounding = true;
}

}  // namespace

void ToggleAudition(Audition& a, const VoiceRecord& voice) {
  if (a.sounding) {
    // The stored B0h byte has no key-on bit.
    OplWrite(static_cast<std::uint8_t>(0xB0 + kAuditionChannel - 1),
             ChannelRecord().Reg(kKeyBlockReg));
    a.sounding = false;
    return;
  }
  if (!a.loaded) StopPlayback();
  a.loaded = true;
  Play(a, voice);
}

void ReplayAudition(Audition& a, const VoiceRecord& voice) {
  if (a.sounding) Play(a, voice);
}

void AuditionToneKey(Audition& a, const VoiceRecord& voice, std::uint8_t semitone) {
  const int n = 12 * EditOctave + semitone;
  if (!a.sounding || n > kLastNote) return;
  a.note = static_cast<std::uint8_t>(n);
  Play(a, voice);
}

void HandChannelsToPlayer(Audition& a) {
  a.sounding = false;
  a.loaded = false;
}

void EndAudition(Audition& a, const VoiceRecord& voice) {
  if (!a.loaded) return;
  VoiceRecord& channel = ChannelRecord();
  channel.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(channel.Reg(kKeyBlockReg) & ~kKeyOnBit);
  LoadQuietly(voice);
  a.sounding = false;
  a.loaded = false;
}
