// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/file_entry.h"

#include <gtest/gtest.h>

#include "platform/dos_dir.h"

namespace {

TEST(FileEntry, DisplayNamesInTheNineAndThreeForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"SONG.QVM", "SONG     QVM"},
      {"song.qvm", "song     qvm"},
      {"..", "..          "},
      {"README", "README      "},
      {"OLD.SNG", "OLD      SNG"},
      {"README.", "README      "},
      {"a.b", "a        b  "},
      // Longer host names are cut; the extension is the part after the last dot.
      {"A Very Long Song Name.qvm", "A Very Loqvm"},
      {"my.song.qvm", "my.song  qvm"},
      {"x.abcdef", "x        abc"},
      {"twelve_chars", "twelve_chars"},
      {"thirteen_char", "thirteen_cha"},
  };
  for (const auto& [name, shown] : cases)
    EXPECT_EQ(DisplayName(name), shown) << name;
}

TEST(FileEntry, APickRebuildsTheNameInUpperCase) {
  EXPECT_EQ(RebuiltName("song     qvm"), "SONG.QVM");
  EXPECT_EQ(RebuiltName("README      "), "README.");
  EXPECT_EQ(RebuiltName("a        b  "), "A.B");
  EXPECT_EQ(RebuiltName("A Very Loqvm"), "A VERY L.QVM");  // character 9 is not part of it
}

FileEntry File(std::uint32_t size, const pc::DateTime& t) {
  return {"", 0, size, pc::PackTime(t), ""};
}

TEST(FileEntry, DetailsOfSizeDateAndTime) {
  EXPECT_EQ(FormatEntry(File(1234, {1993, 3, 5, 9, 5, 30}), '\xB3'),
            "     1234\xB3 5/03/93\xB3 9:05:30");
  EXPECT_EQ(FormatEntry(File(0, {2024, 12, 25, 23, 59, 58}), ' '), "        0 25/12/24 23:59:58");
  FileEntry dir = File(77, {2000, 1, 10, 0, 0, 0});
  dir.is_directory = 1;
  EXPECT_EQ(FormatEntry(dir, '\xB3'),
            "\x10SUB-DIR\x11\xB3"
            "10/01/00\xB3 0:00:00");
  EXPECT_EQ(FormatEntry(File(999999999, {1980, 1, 1, 0, 0, 0}), ' ').substr(0, 9), "999999999");
  // Ten digits do not fit the column: kibibytes.
  EXPECT_EQ(FormatEntry(File(1000000000, {1980, 1, 1, 0, 0, 0}), ' ').substr(0, 9), "  976562K");
  EXPECT_EQ(FormatEntry(File(0xFFFFFFFF, {2107, 12, 31, 23, 59, 58}), ' '),
            " 4194303K 31/12/07 23:59:58");
  EXPECT_EQ(FormatEntry(File(1, {1999, 1, 1, 1, 1, 1}), ' ').size(),
            std::size_t{kEntryDetailsWidth});
}

TEST(FileEntry, TextHelpers) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(4294967295u), "4294967295");
  EXPECT_EQ(LowerCase("Song-\x8E.QVM[Z]"), "song-\x8E.qvm[z]");  // only A..Z change
  EXPECT_EQ(UpperCase("song-\x84.qvm{z}"), "SONG-\x84.QVM{Z}");
}

}  // namespace
