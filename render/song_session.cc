// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/song_session.h"

#include <cmath>

#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "platform/chip_timeline.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pit.h"
#include "render/program_machine.h"
#include "render/render_error.h"

namespace render {

SongSession::PowerOn::PowerOn() {
  pc::PowerOn();
}

SongSession::SongSession() {
  // The renderer's clock is on the machine: every port access from here on
  // is stamped by it.
  pc::MachineLockIfNeeded machine;
  PrepareProgramMachine();
}

void SongSession::Start(const RenderInput& input) {
  pc::MachineLockIfNeeded machine;
  if (input.install_song) input.install_song();
  if (SongLength == 0) throw RenderError(input.path + ": the song has no patterns (song length 0)");
  StartPlayback(0, 0);
  first_tick_time_ = pc::NextTickTime();
}

std::uint64_t SongSession::TicksPerPass() {
  const std::uint64_t ticks_per_line = SongSpeed == 0 ? 256 : SongSpeed;
  return std::uint64_t{SongLength} * kLinesPerPattern * ticks_per_line;
}

std::uint64_t SongSession::SamplesOfTicks(std::uint64_t ticks) const {
  // The time of a tick as the timer counts it: its rate's start plus a
  // whole number of periods, so that this is where the renderer stops.
  return static_cast<std::uint64_t>(pc::ChipTimeline::StampSample(
      first_tick_time_ + static_cast<double>(ticks) * pc::TickPeriodSamples()));
}

double SongSession::NextTickTime() {
  return pc::NextTickTime();
}

void SongSession::ReleaseAllNotes() {
  pc::MachineLockIfNeeded machine;
  Playing = 0;
  for (int c = 1; c <= kChannelCount; ++c) {
    VoiceRecord& voice = ChannelVoices[static_cast<std::size_t>(c)];
    voice.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(voice.Reg(kKeyBlockReg) & ~kKeyOnBit);
    OplWrite(OplRegisterMap(c, kKeyBlockReg), voice.Reg(kKeyBlockReg));
  }
}

}  // namespace render
