// SPDX-License-Identifier: GPL-2.0-or-later
// One entry of the file selector's list and how it is shown: the name in
// the 9 + 3 form, the size, date and time, and the text helpers that go with
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FileEntry {
  std::string display_name;  // 12 characters, code page 437
  std::uint8_t is_directory = 0;
  std::uint32_t size = 0;  // bytes; not set for a directory
  std::uint32_t time = 0;  // the packed date and time of the listing
  std::string host_name;   // the name on the disk: what a pick opens
};

inline constexpr int kDisplayNameWidth = 12;
inline constexpr int kEntryDetailsWidth = 27;

// The name as the list shows it, 12 characters: ".." and 10 blanks for the
// parent; a name with a "." as the part before its last dot in 9 cells and
// the part after it in 3 (each cut to its width, the dot not shown); a name
// without one filled to 12. Nothing else changes (ReadDirectory lowers
// files).
std::string DisplayName(std::string_view name);

// The name a pick returns, from the display name: upper case, characters
// 1..8 without trailing blanks, ".", characters 10..12 without trailing
// blanks ("README." for a name without extension).
std::string RebuiltName(std::string_view display_name);

// The 27-character details (9 + 1 + 8 + 1 + 8, filling columns 15..41 of
// the frame between its rules): the size in 9 cells ("►SUB-DIR◄" for a
// directory; a size of 10 digits in kibibytes with a K), the separator, the
// date "dd/mm/yy" with a blank before days 1..9, the separator, the time
// "hh:mm:ss" with a blank before hours 0..9.
std::string FormatEntry(const FileEntry& entry, char separator);

// The decimal digits of value without leading zeros ("0" for 0).
std::string DecimalText(std::uint32_t value);
// Copies in which only A..Z (LowerCase) or a..z (UpperCase) change.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
