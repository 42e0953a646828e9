// SPDX-License-Identifier: GPL-2.0-or-later
// Editor state that the tick reads: declared here, in the lowest subsystem
// that reads it (DESIGN.md section 2); the pattern editor, trace mode, the
// voice testing mode and the window stack write it.
#pragma once

#include <cstdint>

// The pattern the editor shows (0..63), shown on the status line at every
// tick and the start pattern of "play pattern" and "play from the cursor".
extern std::uint8_t EditPattern;
// The octave of the editor's tone keys, 0..6; shared with the voice testing.
extern std::uint8_t EditOctave;

// The live-display flags, 0 or 1: the tick draws the views that are on.
// PushWindow saves and switches them, PopWindow puts them back.
extern std::uint8_t TraceOn;       // ShowTraceLines
extern std::uint8_t VoicesViewOn;  // ShowVoiceRegisters
extern std::uint8_t MetersOn;      // ShowLevelMeters
// 1: the voice view and the meters use the pattern editor's layout; 0: the
// trace screen's.
extern std::uint8_t EditorLayout;
