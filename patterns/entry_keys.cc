// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/entry_keys.h"

namespace {

constexpr int kSemitonesPerOctave = 12;
constexpr int kTwoDigitsTyped = 3;

}  // namespace

const std::array<ToneKey, 25> ToneKeys = {{
    {'Z', 1},  {'S', 2},  {'X', 3},  {'D', 4},  {'C', 5},  {'V', 6},  {'G', 7},
    {'B', 8},  {'H', 9},  {'N', 10}, {'J', 11}, {'M', 12}, {'Q', 13}, {'2', 14},
    {'W', 15}, {'3', 16}, {'E', 17}, {'R', 18}, {'5', 19}, {'T', 20}, {'6', 21},
    {'Y', 22}, {'7', 23}, {'U', 24}, {'I', 25},
}};

const std::array<CommandLimit, 5> CommandLimits = {{
    {0, 0, 0},    // "." has no value
    {0, 1, 15},   // U: porta up, 1..15
    {16, 1, 15},  // D: porta down, 17..31
    {32, 0, 31},  // I: song voice, 32..63
    {64, 0, 63},  // V: volume, 64..127
}};

std::uint8_t ToneSemitone(char key) {
  for (const ToneKey& tone : ToneKeys) {
    if (tone.key == key) return tone.semitone;
  }
  return 0;
}

std::optional<NoteByte> NoteForKey(char key, std::uint8_t octave) {
  if (key == 'O') return kNoteOff;
  if (key == '.') return kNoteEmpty;
  if (const std::uint8_t semitone = ToneSemitone(key)) {
    return static_cast<NoteByte>(semitone + kSemitonesPerOctave * octave);
  }
  return std::nullopt;
}

int CommandKeyIndex(char key) {
  const std::size_t at = CommandKeys.find(key);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<CommandByte> CommandForValue(int index, int value) {
  if (index < 1 || index >= static_cast<int>(CommandLimits.size())) return std::nullopt;
  const CommandLimit& limit = CommandLimits[static_cast<std::size_t>(index)];
  if (value < limit.smallest || value > limit.largest) return std::nullopt;
  return static_cast<CommandByte>(value + limit.offset);
}

CommandDigits NextCommandDigits(CommandDigits d, std::uint8_t key) {
  if (key >= '0' && key <= '9') {
    d.value = d.value * 10 + (key - '0');
    ++d.position;
    if (d.position == kTwoDigitsTyped) d.end = CommandDigits::End::kAccepted;
  } else if (key == kKeyBackspace) {
    d.value = 0;
    d.position = 1;
  } else if (key == kKeyEnter) {
    // Enter takes exactly one digit.
    d.end = d.position == 2 ? CommandDigits::End::kAccepted : CommandDigits::End::kCancelled;
  } else if (key == kKeyEsc) {
    d.end = CommandDigits::End::kCancelled;
  }
  return d;
}

std::optional<NoteByte> NoteOfMidi(std::uint8_t midi_note) {
  constexpr int kMidiC4 = 60, kNoteC4 = 49;
  const int n = midi_note - kMidiC4 + kNoteC4;
  if (n < kFirstNote || n > kLastNote) return std::nullopt;
  return static_cast<NoteByte>(n);
}
