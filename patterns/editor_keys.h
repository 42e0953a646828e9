// SPDX-License-Identifier: GPL-2.0-or-later
// The pattern editor's own keys, after the global hot keys: what each does to
// the editor state, the song and the planes. The screen draws the result.
#pragma once

#include <cstdint>

// A plain key (upper-cased): "[" and "]" the octave, "+" (or "=") and "-" the
// pattern, which also makes the song one pattern longer when "+" reaches its
// end, "<" and ">" the speed. Every other key changes nothing here.
void ApplyEditorKey(std::uint8_t key);

// An extended key's scan code: the cursor moves (MoveEditCursor), Ins and Del
// in the cursor's channel. Every other code changes nothing here.
void ApplyEditorScan(std::uint8_t scan);
