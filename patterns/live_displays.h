// SPDX-License-Identifier: GPL-2.0-or-later
// The three views the timer tick draws while a song plays: the pattern lines
// around the line being played (through the console), the voices in the nine
// chip channels and the nine level meters (straight into screen memory). The
// voice view and the meters have two layouts, chosen by EditorLayout: the
// right-hand column of the pattern editor, or the trace screen.
//
// Everything here runs inside the tick, under the machine lock: it allocates
// nothing and reads only fixed globals.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pstring.h"

// The six cells of a meter, top to bottom, for VuLevel 0..12: level k is
// k div 2 full cells at the bottom, a half cell above them when k is odd,
// blanks above that. The trace screen's use the block characters DBh and
// DCh; the editor's the program's narrow bars 8Ah and 89h, so that the
// meters in neighbouring columns stay apart.
using MeterGlyphTable = std::array<pc::PString<6>, 13>;
extern const MeterGlyphTable TraceMeterGlyphs;
extern const MeterGlyphTable EditorMeterGlyphs;

// `count` lines of PlayPattern around PlayLine from column x, row y, through
// the console, PlayLine's row on red; the note names only. The tick calls it
// with (2, 5, 17).
void ShowTraceLines(std::uint8_t x, std::uint8_t y, std::uint8_t count);
// The ten name characters of ChannelVoices 1..9 (all ten stored, whatever
// the name's length), in the trace layout with the 13 register bytes in
// hexadecimal after them. Character bytes only.
void ShowVoiceRegisters();
// The meters of VuLevel 1..9 and their labels' colour (white for an audible
// channel, dark grey for a muted one). Character bytes of the meters, the
// attribute byte of each label.
void ShowLevelMeters();

// Step 4 of the tick: the meters, the voice view and the trace lines, those
// whose flag is on, in that order. The live-display hook of the tick.
void ShowLiveDisplays();
