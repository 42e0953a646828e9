// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/held_notes.h"

bool HeldNotes::HoldsAny(NoteSource source) const {
  for (int c = 1; c <= kChannelCount; ++c)
    if (Holds(c, source)) return true;
  return false;
}

ChannelSet HeldNotes::Release(NoteSource source) {
  ChannelSet released = 0;
  for (int c = 1; c <= kChannelCount; ++c) {
    if (!Holds(c, source)) continue;
    holder_[static_cast<std::size_t>(c)] = NoteSource{};
    released = static_cast<ChannelSet>(released | (1u << c));
  }
  return released;
}
