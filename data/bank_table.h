// SPDX-License-Identifier: GPL-2.0-or-later
// The voice bank's source table (data/voice_bank.txt), as the build reads it.
//
// The table is text, one line each:
//   # ...                      a comment
//   [Family name] pitched      a family header; "unpitched" for voices whose
//                              pitch is not checked (percussion)
//   "Name" 20 20 40 40 60 60 80 80 C0
//                              a voice: its name in double quotes (1..10
//                              printable characters, no '"') and nine register
//                              bytes in hexadecimal, modulator before carrier
// Every voice belongs to the family above it. Names are padded with blanks
// to 10 characters; no two voices share a name or all nine bytes, and none
// is named "Silence" (a song voice of that name is never saved).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

inline constexpr std::size_t kNameLength = 10;
inline constexpr std::size_t kRegisterBytes = 9;
inline constexpr std::size_t kBankVoices = 200;

struct TableVoice {
  std::string name;  // padded with blanks to kNameLength
  // Modulator and carrier 20h, 40h, 60h, 80h, then C0h: the order of ST.BNK.
  std::array<std::uint8_t, kRegisterBytes> registers{};
  std::string family;
  bool pitched = true;
  int line = 0;  // 1-based line of the table
};

struct Table {
  std::vector<TableVoice> voices;
  std::string error;  // empty when the table is sound; else "line N: what is wrong"
  bool ok() const { return error.empty(); }
};

// Reads a whole table; it must hold exactly voice_count voices. The first
// fault found ends the reading and is the error.
Table ParseTable(std::string_view text, std::size_t voice_count = kBankVoices);

}  // namespace bank
