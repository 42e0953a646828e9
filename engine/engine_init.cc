// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/engine_init.h"

#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/state_table.h"

std::span<const StateEntry> EngineState() {
  // The song as it stands before NewSong: every byte zero, as at power-on.
  static const StateEntry rows[] = {
      PlaneRow<NotePlane>("NotePlane", "engine/song.cc", 0),
      PlaneRow<CommandPlane>("CommandPlane", "engine/song.cc", 0),
      Row<SongVoices>("SongVoices", "engine/song.cc", VoiceRecord{}),
      Row<ChannelVoices>("ChannelVoices", "engine/song.cc", VoiceRecord{}),
      Row<SongLength>("SongLength", "engine/song.cc", 0),
      Row<SongSpeed>("SongSpeed", "engine/song.cc", 0),
      Row<SongName>("SongName", "engine/song.cc", pc::PString<40>()),
      Row<SongComposer>("SongComposer", "engine/song.cc", pc::PString<40>()),
      Row<BankVoices>("BankVoices", "engine/song.cc", Silence),

      Row<Playing>("Playing", "engine/player.cc", 0),
      Row<TickCountdown>("TickCountdown", "engine/player.cc", 0),
      Row<LoopPattern>("LoopPattern", "engine/player.cc", 0),
      Row<PlayLine>("PlayLine", "engine/player.cc", 0),
      Row<PlayPattern>("PlayPattern", "engine/player.cc", 0),
      Row<ChannelOn>("ChannelOn", "engine/player.cc", kChannelAudible),
      Row<VuLevel>("VuLevel", "engine/player.cc", 0),
      Row<VuDecayPhase>("VuDecayPhase", "engine/player.cc", 1),

      Row<EditPattern>("EditPattern", "engine/editor_state.cc", 0),
      Row<EditOctave>("EditOctave", "engine/editor_state.cc", 2),
      Row<TraceOn>("TraceOn", "engine/editor_state.cc", 0),
      Row<VoicesViewOn>("VoicesViewOn", "engine/editor_state.cc", 0),
      Row<MetersOn>("MetersOn", "engine/editor_state.cc", 0),
      Row<EditorLayout>("EditorLayout", "engine/editor_state.cc", 0),

      Row<OplPortBase>("OplPortBase", "engine/opl.cc", kAdLibBase),
  };
  return rows;
}

void InitEngineState() {
  AllocatePatternStore();
  ResetState(EngineState());
}
