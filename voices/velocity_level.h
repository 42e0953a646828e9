// SPDX-License-Identifier: GPL-2.0-or-later
// --midi-velocity: a MIDI note's velocity as the carrier's output level.
//
// The level follows the square of the velocity, as General MIDI's
// recommendation has it: 40 log10(127 / v) dB below the voice's own level,
// in the chip's 0.75 dB steps, rounded (127: the voice's level; 64: 16 steps
// quieter, 12 dB; 32: 32 steps; 1: silent), never past 63 (the quietest).
#pragma once

#include <cstdint>

// The carrier's level register (key scale level in bits 6..7, the level in
// 0..5) for a note of that velocity (1..127) in a voice whose register is
// `voice_level`.
std::uint8_t CarrierLevelForVelocity(std::uint8_t voice_level, std::uint8_t velocity);
