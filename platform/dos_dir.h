// SPDX-License-Identifier: GPL-2.0-or-later
// Directory listings as the PC program reads them: entries that match a mask,
// with attributes, size and the packed DOS date and time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;
inline constexpr std::uint8_t kAttrAnyFile = 0x3F;

struct DirEntry {
  std::uint8_t attr = 0;
  std::uint32_t time = 0;  // packed: date in the high word, time in the low
  std::uint32_t size = 0;  // bytes (capped at 4 GiB - 1)
  std::string name;        // code page 437; "?" for what it cannot show
  std::string host_name;   // the name on disk, exactly (UTF-8)
};

// A search in progress: FindFirst fills it, FindNext steps through it.
struct SearchRec {
  DirEntry entry;
  std::vector<DirEntry> pending;  // the rest, in listing order
  std::size_t next = 0;
};

// Lists the directory part of path (code page 437, "dir/mask" or just a mask)
// for names matching the mask. attr selects what besides ordinary files is
// listed: directories (10h), hidden files (02h). Entries come in name order;
// names starting with "." are hidden, but for "..", which every directory
// but the root has. Returns 0, or kIoNoMoreFiles when nothing matched, or the
// code of the failure to read the directory (never fatal).
int FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec);
// The same in a directory given by its host path (UTF-8; empty: the current
// one), for a directory whose name code page 437 cannot show.
int FindFirstIn(std::string_view host_dir, std::string_view mask, std::uint8_t attr,
                SearchRec& rec);
int FindNext(SearchRec& rec);

struct DateTime {
  std::uint16_t year = 1980, month = 1, day = 1, hour = 0, min = 0, sec = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};
std::uint32_t PackTime(const DateTime& t);
DateTime UnpackTime(std::uint32_t packed);
// A host time (seconds since 1970) as the DOS date and time in local time;
// before 1980 it is 1980-01-01 00:00:00, after 2107 the last DOS day.
std::uint32_t PackHostTime(std::int64_t unix_seconds);

}  // namespace pc
