// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/editor_state.h"

std::uint8_t EditPattern = 0;
std::uint8_t EditOctave = 0;
std::uint8_t TraceOn = 0;
std::uint8_t VoicesViewOn = 0;
std::uint8_t MetersOn = 0;
std::uint8_t EditorLayout = 0;
