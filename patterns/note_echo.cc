// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/note_echo.h"

#include <algorithm>

#include "engine/player.h"
#include "platform/pit.h"

bool EchoNotesOn = false;

namespace {

bool IsVoiceCommand(CommandByte x) {
  return x >= kFirstVoiceCommand && x < kFirstVolumeCommand;
}

// One line at the song speed (0 counts as 256 ticks, as the player's 8-bit
// countdown does).
NoteEcho::Clock::duration LineTime() {
  const int ticks = SongSpeed == 0 ? 256 : SongSpeed;
  return std::chrono::duration_cast<NoteEcho::Clock::duration>(
      std::chrono::duration<double>(ticks / pc::TickRateHz()));
}

}  // namespace

std::optional<CommandByte> VoiceCommandAbove(int pattern, int line, int channel) {
  for (int p = std::min(pattern, kPatternCount - 1); p >= 0; --p) {
    for (int l = p == pattern ? line : kLinesPerPattern - 1; l >= 0; --l) {
      const CommandByte x = CommandAt(p, l, channel);
      if (IsVoiceCommand(x)) return x;
    }
  }
  return std::nullopt;
}

void NoteEcho::Entered(int pattern, int line, int channel, NoteByte note, NoteSource source,
                       bool chord, Clock::time_point now) {
  if (!EchoNotesOn || Playing != 0 || note < kFirstNote || note > kLastNote) return;
  if (!chord) EndAll();
  if (const auto voice = VoiceCommandAbove(pattern, line, channel))
    PlayCellCommand(channel, *voice);
  PlayCellNote(channel, note);
  const auto c = static_cast<std::size_t>(channel);
  held_.Struck(channel, source);
  sounding_[c] = true;
  ends_[c] =
      source.kind == NoteSource::Kind::kNone ? std::optional(now + LineTime()) : std::nullopt;
}

void NoteEcho::Released(NoteSource source) {
  const ChannelSet channels = held_.Release(source);
  for (int c = 1; c <= kChannelCount; ++c)
    if (channels & (1u << c)) End(c);
}

std::optional<NoteEcho::Clock::time_point> NoteEcho::Deadline() const {
  std::optional<Clock::time_point> first;
  for (const auto& end : ends_)
    if (end && (!first || *end < *first)) first = end;
  return first;
}

void NoteEcho::TimeUp(Clock::time_point now) {
  for (int c = 1; c <= kChannelCount; ++c) {
    const auto& end = ends_[static_cast<std::size_t>(c)];
    if (end && *end <= now) End(c);
  }
}

void NoteEcho::EndAll() {
  for (int c = 1; c <= kChannelCount; ++c)
    End(c);
  held_.Clear();
}

void NoteEcho::End(int channel) {
  const auto c = static_cast<std::size_t>(channel);
  ends_[c].reset();
  if (!sounding_[c]) return;
  sounding_[c] = false;
  // A song started meanwhile has the channel now.
  if (Playing == 0) PlayCellNote(channel, kNoteOff);
}
