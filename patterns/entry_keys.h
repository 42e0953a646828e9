// SPDX-License-Identifier: GPL-2.0-or-later
// What the typing keys mean in the pattern editor's two columns: the piano
// layout of the note column (ToneKeys) and the command letters with their
// value ranges (CommandKeys, CommandLimits), and the digit entry of a
// command as a state machine, one key at a time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/cell_names.h"

// A tone key (upper case) and the semitone it plays, 1..25: the bottom letter
// row plays EditOctave, the top row the octave above, "I" the C after it.
struct ToneKey {
  char key;
  std::uint8_t semitone;
};
extern const std::array<ToneKey, 25> ToneKeys;

// The semitone 1..25 of a tone key (upper case), 0 for any other key. The
// voice testing mode plays the same keys.
std::uint8_t ToneSemitone(char key);

// The note a key of the note column gives (after upper-casing): a tone key
// s + 12 * octave, "O" OFF, "." empty; nothing for any other key. A tone
// above B-7 is stored as it is (it shows "???" and plays nothing).
std::optional<NoteByte> NoteForKey(char key, std::uint8_t octave);

// The note a MIDI keyboard's key plays: MIDI 60 is C-4 (261.6 Hz); nothing
// outside C-0..B-7 (MIDI 12..107).
std::optional<NoteByte> NoteOfMidi(std::uint8_t midi_note);

// "." clears the command cell; the four letters begin a command.
inline constexpr std::string_view CommandKeys = ".UDIV";
// The position of key in CommandKeys, or -1.
int CommandKeyIndex(char key);

struct CommandLimit {
  std::uint8_t offset;    // added to the typed value to give the CommandByte
  std::uint8_t smallest;  // typed values outside smallest..largest are dropped
  std::uint8_t largest;
};
// Indexed by the position in CommandKeys; entry 0 (".") is not a letter.
extern const std::array<CommandLimit, 5> CommandLimits;

// The CommandByte of a typed value for letter index 1..4, or nothing when the
// value lies outside the letter's range.
std::optional<CommandByte> CommandForValue(int index, int value);

// The digits after a command letter: up to two, Enter after one, Esc or Enter
// with none cancels, Backspace starts over.
struct CommandDigits {
  enum class End : std::uint8_t { kNotYet, kAccepted, kCancelled };
  int value = 0;
  int position = 1;  // the place the next digit goes to, 1 or 2; 3 when both are in
  End end = End::kNotYet;
  friend bool operator==(const CommandDigits&, const CommandDigits&) = default;
};
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;

// The entry after one key (upper-cased; 0 for an extended key, which the
// entry ignores once the global keys have acted on it).
CommandDigits NextCommandDigits(CommandDigits digits, std::uint8_t key);
