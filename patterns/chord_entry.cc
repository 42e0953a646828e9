// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/chord_entry.h"

#include "engine/song.h"

std::optional<ChordEntry::Target> ChordEntry::NoteOn(const pc::MidiNote& on, int cursor_line,
                                                     int cursor_channel) {
  const bool joins = active_ && held_.any() && on.arrived - first_ <= kWindow;
  if (!joins) {
    active_ = true;
    held_.reset();
    first_ = on.arrived;
    line_ = cursor_line;
    next_channel_ = cursor_channel;
  }
  held_.set(Index(on));
  if (next_channel_ > kChannelCount) return std::nullopt;
  return Target{!joins, line_, next_channel_++};
}

void ChordEntry::NoteOff(const pc::MidiNote& off) {
  held_.reset(Index(off));
}
