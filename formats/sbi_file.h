// SPDX-License-Identifier: GPL-2.0-or-later
// The SBI file: one two-operator voice.
//   0..3    "SBI" 1Ah
//   4..35   the name, NUL-padded
//   36..46  the eleven register bytes (voice_file_bytes.h)
//   47..51  five more bytes, which no song voice holds: read past, written 0
// Some tools write longer files with the same first 47 bytes; the reader
// takes those and ignores the rest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/song.h"

inline constexpr std::size_t kSbiFileBytes = 52;
inline constexpr std::size_t kSbiNameBytes = 32;
// The magic, the name and the register bytes: what a reader needs.
inline constexpr std::size_t kSbiLeastBytes = 47;

// The file's voice: its name by the rule of voice_file_bytes.h, A0h and B0h
// 0. Throws pc::FormatError for another magic or fewer than 47 bytes.
VoiceRecord ReadSbi(std::span<const std::uint8_t> bytes);

// The 52 bytes of the voice's file; A0h and B0h are not stored.
std::array<std::uint8_t, kSbiFileBytes> SerializeSbi(const VoiceRecord& voice);
