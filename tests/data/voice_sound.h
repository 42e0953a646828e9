// SPDX-License-Identifier: GPL-2.0-or-later
// Plays one bank voice through the chip as the player does, and measures
// the samples: level and fundamental.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/bank_table.h"
#include "engine/song.h"

namespace bank_test {

inline constexpr int kC4 = 49;  // NoteByte of "C-4"

// The VoiceRecord that ST.BNK's layout makes of a table row: the name, the
// bytes as registers 1..8 and 11, the rest of Silence.
VoiceRecord TableRecord(const bank::TableVoice& voice);

// The chip's start-up writes, the voice loaded into channel 1 keyed off,
// then the note keyed on for `held` samples and keyed off, as "OFF" does,
// for `released` more: the chip's output from the key-on.
std::vector<std::int16_t> PlayNote(const VoiceRecord& voice, int note, std::size_t held,
                                   std::size_t released = 0);

// The voice after a "V63" command: the carrier at its loudest, KSL kept.
VoiceRecord AtFullVolume(VoiceRecord voice);

// The frequency the chip plays for a NoteByte at multiple 1.
double NoteHz(int note);

int Peak(const std::vector<std::int16_t>& x);
// RMS of the loudest stretch of the given length (stepped by a quarter of it).
double LoudestRms(const std::vector<std::int16_t>& x, std::size_t length);

// The fundamental in Hz of x[from, from + length) by the cumulative mean
// normalised difference: the shortest lag, no shorter than the period of
// highest_hz, at which the signal nearly repeats, refined between samples.
// 0 when nothing repeats below the period of lowest_hz.
double Fundamental(const std::vector<std::int16_t>& x, std::size_t from, std::size_t length,
                   double lowest_hz, double highest_hz);

}  // namespace bank_test
