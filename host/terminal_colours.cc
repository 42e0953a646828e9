// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_colours.h"

#include "host/text_attribute.h"

namespace host {
namespace {

constexpr int kPairs16 = 1 + 16 * 8;  // pair 0 plus one per foreground and background
constexpr int kPairs8 = 8 * 8;

// kColour16: one pair per foreground (16) and background (8), from 1.
short Pair16(int foreground, int background) {
  return static_cast<short>(1 + foreground + 16 * background);
}

// kColour8: 64 pairs with pair 0 fixed to the default colours, which are set
// to light grey on black, the PC's 07h. The foreground is numbered from 7
// down so that exactly light grey on black lands on pair 0.
short Pair8(int foreground, int background) {
  return static_cast<short>((foreground ^ 7) + 8 * background);
}

// Cyan, light grey, green and brown backgrounds are what the screens use for
// the current item and a field being typed into; blue, black, red and magenta
// are window and screen backgrounds.
bool IsLightBackground(int background) {
  return background == 2 || background == 3 || background == 6 || background == 7;
}

}  // namespace

ColourMode ChooseColourMode(bool has_colours, int colours, int colour_pairs) {
  if (!has_colours) return ColourMode::kMonochrome;
  if (colours >= 16 && colour_pairs >= kPairs16) return ColourMode::kColour16;
  if (colours >= 8 && colour_pairs >= kPairs8) return ColourMode::kColour8;
  return ColourMode::kMonochrome;
}

CellStyle StyleForAttribute(std::uint8_t attribute, ColourMode mode) {
  const TextAttribute decoded = DecodeAttribute(attribute);
  const int foreground = decoded.foreground;
  const int background = decoded.background;
  CellStyle style;
  style.blink = decoded.blink;
  switch (mode) {
    case ColourMode::kColour16:
      style.pair = Pair16(foreground, background);
      break;
    case ColourMode::kColour8:
      style.pair = Pair8(foreground & 7, background);
      style.bold = foreground >= 8;
      break;
    case ColourMode::kMonochrome:
      style.bold = foreground > 8;
      style.dim = foreground == 8;
      style.reverse = IsLightBackground(background);
      break;
  }
  return style;
}

AnsiColours ColoursForAttribute(std::uint8_t attribute, ColourMode mode) {
  if (mode == ColourMode::kMonochrome) return {};
  const TextAttribute decoded = DecodeAttribute(attribute);
  const int foreground =
      mode == ColourMode::kColour16 ? decoded.foreground : decoded.foreground & 7;
  return {kAnsiOfPcColour[static_cast<std::size_t>(foreground)],
          kAnsiOfPcColour[decoded.background]};
}

std::vector<PairColours> PairsForMode(ColourMode mode) {
  std::vector<PairColours> pairs;
  for (int background = 0; background < 8; ++background) {
    const short ansi_background = kAnsiOfPcColour[static_cast<std::size_t>(background)];
    if (mode == ColourMode::kColour16) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        pairs.push_back({Pair16(foreground, background),
                         kAnsiOfPcColour[static_cast<std::size_t>(foreground)], ansi_background});
      }
    } else if (mode == ColourMode::kColour8) {
      for (int foreground = 0; foreground < 8; ++foreground) {
        const short pair = Pair8(foreground, background);
        if (pair == 0) continue;  // the default pair, set through assume_default_colors
        pairs.push_back(
            {pair, kAnsiOfPcColour[static_cast<std::size_t>(foreground)], ansi_background});
      }
    }
  }
  return pairs;
}

}  // namespace host
