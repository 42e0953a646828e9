// SPDX-License-Identifier: GPL-2.0-or-later
// The machine playing the song in memory on the offline renderer: powered
// on, the renderer's clock on it, the program's start-up state (tick, timer
// rate, chip start-up writes, the empty song). The song goes into the song
// globals next; Start() plays it from pattern 0 in song mode, its first tick
// at machine time 0.
//
// A song plays until it is stopped, so a render needs a length: a pass is
// SongLength patterns of 64 lines of SongSpeed ticks (a speed of 0 holds a
// line for 256 ticks: the 8-bit countdown wraps). The player's state carries
// from one pass to the next (the voice, volume and frequency each channel was
// left with), so the first pass may sound different from those after it.
//
// The engine's globals are the machine's: one session at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/offline_renderer.h"
#include "render/song_input.h"

namespace render {

class SongSession {
 public:
  SongSession();
  SongSession(const SongSession&) = delete;
  SongSession& operator=(const SongSession&) = delete;

  // Puts the input's song into the song globals and starts the player on
  // it; throws RenderError ("PATH: reason") when the song has no patterns
  // (length 0), which would play nothing.
  void Start(const RenderInput& input);

  // Ticks of one pass through the song in memory.
  static std::uint64_t TicksPerPass();
  // Chip samples from the first tick to the end of the `ticks`-th after
  // Start(): where the renders of that many ticks end.
  std::uint64_t SamplesOfTicks(std::uint64_t ticks) const;

  // One tick and its chip samples, appended to out; with taps, each
  // sample's parts per channel (OfflineRenderer::RenderTick).
  void RenderTick(std::vector<std::int16_t>& out, std::vector<chip::ChannelTaps>* taps = nullptr) {
    renderer_.RenderTick(out, taps);
  }
  std::span<const AppliedWrite> LastWrites() const { return renderer_.LastWrites(); }
  // The chip samples rendered so far.
  std::int64_t Position() const { return renderer_.Timeline().Position(); }
  // The machine time of the next tick, where foreground writes land.
  static double NextTickTime();

  // The end of the song: the player stops where it is and every channel is
  // keyed off with the voice, frequency and level it has, so that the notes
  // ring out with their release.
  void ReleaseAllNotes();

 private:
  struct PowerOn {
    PowerOn();
  };
  PowerOn power_on_;
  OfflineRenderer renderer_;
  double first_tick_time_ = 0;
};

}  // namespace render
