// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's attribute byte in terminal colours: a pure mapping, with no curses.
//
// The attribute byte is read as the window host reads it (text_attribute.h).
// ANSI terminals number the colours black, red, green, yellow, blue, magenta,
// cyan, white: against the PC's numbers blue and red, cyan and brown trade
// places.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace host {

enum class ColourMode : std::uint8_t {
  kMonochrome,  // attributes only: bright as bold, dark grey as dim, a light
                // background (the highlight of the current item) as reverse video
  kColour8,     // 8 colours, 64 pairs: bright foregrounds as bold
  kColour16,    // 16 colours or more and 129 pairs: the bright colours 8..15 themselves
};

ColourMode ChooseColourMode(bool has_colours, int colours, int colour_pairs);

// The ANSI number of a PC colour 0..15.
inline constexpr std::array<short, 16> kAnsiOfPcColour = {0, 4,  2,  6,  1, 5,  3,  7,
                                                          8, 12, 10, 14, 9, 13, 11, 15};

// How a cell is shown: a colour pair (0 is the terminal's default pair,
// which kColour8 sets to light grey on black) and the video attributes.
struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool dim = false;  // monochrome only: dark grey
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};
CellStyle StyleForAttribute(std::uint8_t attribute, ColourMode mode);

// The ANSI colours the style's pair stands for (pair 0 too: light grey on
// black); -1 for both in kMonochrome, which sends no colours.
struct AnsiColours {
  short foreground = -1;
  short background = -1;
  friend bool operator==(const AnsiColours&, const AnsiColours&) = default;
};
AnsiColours ColoursForAttribute(std::uint8_t attribute, ColourMode mode);

// The pairs a mode uses, for init_pair at start-up: pair number, ANSI
// foreground and background.
struct PairColours {
  short pair = 0;
  short foreground = 0;
  short background = 0;
  friend bool operator==(const PairColours&, const PairColours&) = default;
};
std::vector<PairColours> PairsForMode(ColourMode mode);

}  // namespace host
