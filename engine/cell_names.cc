// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/cell_names.h"

namespace {

constexpr CellName kUnknown = {'?', '?', '?'};

constexpr char Digit(int d) {
  return static_cast<char>('0' + d);
}

constexpr CellName Named(char letter, int parameter) {
  return {letter, Digit(parameter / 10), Digit(parameter % 10)};
}

constexpr std::array<CellName, kNamedCellValues> MakeNoteNames() {
  constexpr std::array<char, 12> kLetters = {'C', 'C', 'D', 'D', 'E', 'F',
                                             'F', 'G', 'G', 'A', 'A', 'B'};
  constexpr std::array<char, 12> kSigns = {'-', '#', '-', '#', '-', '-',
                                           '#', '-', '#', '-', '#', '-'};
  std::array<CellName, kNamedCellValues> names{};
  for (int v = 0; v < kNamedCellValues; ++v) {
    auto& name = names[static_cast<std::size_t>(v)];
    if (v == kNoteEmpty) {
      name = {'.', '.', '.'};
    } else if (v <= kLastNote) {
      const auto semitone = static_cast<std::size_t>((v - 1) % 12);
      name = {kLetters[semitone], kSigns[semitone], Digit((v - 1) / 12)};
    } else if (v == kNoteOff) {
      name = {'O', 'F', 'F'};
    } else {
      name = kUnknown;
    }
  }
  return names;
}

constexpr std::array<CellName, kNamedCellValues> MakeCommandNames() {
  std::array<CellName, kNamedCellValues> names{};
  for (int v = 0; v < kNamedCellValues; ++v) {
    auto& name = names[static_cast<std::size_t>(v)];
    if (v == 0) {
      name = {'.', '.', '.'};
    } else if (v < 16) {
      name = Named('U', v);
    } else if (v == 16) {
      name = kUnknown;
    } else if (v < kFirstVoiceCommand) {
      name = Named('D', v - 16);
    } else if (v < kFirstVolumeCommand) {
      name = Named('I', v - kFirstVoiceCommand);
    } else {
      name = Named('V', v - kFirstVolumeCommand);
    }
  }
  return names;
}

std::string_view View(const CellName& name) {
  return {name.data(), name.size()};
}

}  // namespace

const std::array<CellName, kNamedCellValues> NoteNames = MakeNoteNames();
const std::array<CellName, kNamedCellValues> CommandNames = MakeCommandNames();

std::string_view NoteName(std::uint8_t value) {
  return value < kNamedCellValues ? View(NoteNames[value]) : View(kUnknown);
}

std::string_view CommandName(std::uint8_t value) {
  return value < kNamedCellValues ? View(CommandNames[value]) : View(kUnknown);
}
