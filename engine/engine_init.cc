// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/engine_init.h"

#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"

void InitEngineState() {
  // The song as it stands before NewSong: every byte zero, as at power-on.
  AllocatePatternStore();
  NotePlane->fill(0);
  CommandPlane->fill(0);
  SongVoices.fill(VoiceRecord{});
  ChannelVoices.fill(VoiceRecord{});
  SongLength = 0;
  SongSpeed = 0;
  SongName = pc::PString<40>();
  SongComposer = pc::PString<40>();

  Playing = 0;
  TickCountdown = 0;
  LoopPattern = 0;
  PlayLine = 0;
  PlayPattern = 0;
  ChannelOn.fill(kChannelAudible);
  VuLevel.fill(0);
  VuDecayPhase = 1;

  EditPattern = 0;
  EditOctave = 2;
  TraceOn = 0;
  VoicesViewOn = 0;
  MetersOn = 0;
  EditorLayout = 0;

  OplPortBase = kAdLibBase;
  BankVoices.fill(Silence);
}
