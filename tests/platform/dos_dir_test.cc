// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos_dir.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <utime.h>

#include <ctime>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "platform/machine.h"
#include "tests/support/temp_dir.h"

namespace {

using qm_test::ScopedCwd;
using qm_test::TempDir;

std::vector<pc::DirEntry> List(const std::string& path, std::uint8_t attr) {
  std::vector<pc::DirEntry> out;
  pc::SearchRec rec;
  for (int r = pc::FindFirst(path, attr, rec); r == 0; r = pc::FindNext(rec))
    out.push_back(rec.entry);
  return out;
}

TEST(Masks, MatchLikeDosAndIgnoreCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"SONG.QVM", "*.QVM", true}, {"song.qvm", "*.QVM", true},  {"SONG.MUS", "*.QVM", false},
      {"README", "*.*", true},     {"A.B.QVM", "*.QVM", true},   {"SONG.QVMX", "*.QVM", false},
      {"S1.QVM", "S?.QVM", true},  {"S12.QVM", "S?.QVM", false}, {"x", "*", true},
      {"ST.BNK", "st.bnk", true},  {"", "*.QVM", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override { pc::PowerOn(); }
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
};

TEST_F(Listing, EntriesInNameOrderWithAttributesSizesAndDates) {
  dir_.Write("b.qvm", std::string(100, 'x'));
  dir_.Write("A.QVM", std::string(7, 'x'));
  dir_.Write("c.mus", "");
  dir_.Write(".hidden.qvm", "x");
  std::filesystem::create_directory(dir_.path() / "Zdir");
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 13;
  t.tm_min = 45;
  t.tm_sec = 31;
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  const utimbuf times{when, when};
  ::utime((dir_.path() / "b.qvm").c_str(), &times);

  const auto files = List("*.QVM", 0);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "A.QVM");
  EXPECT_EQ(files[1].name, "b.qvm");
  EXPECT_EQ(files[0].size, 7u);
  EXPECT_EQ(files[1].size, 100u);
  EXPECT_EQ(files[1].attr & pc::kAttrArchive, pc::kAttrArchive);
  EXPECT_EQ(pc::UnpackTime(files[1].time), (pc::DateTime{2024, 3, 15, 13, 45, 30}));

  const auto all = List("*.*", pc::kAttrDirectory);
  std::vector<std::string> names;
  for (const auto& e : all)
    names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"..", "A.QVM", "Zdir", "b.qvm", "c.mus"}));
  EXPECT_EQ(all[0].attr, pc::kAttrDirectory);
  EXPECT_EQ(all[2].attr, pc::kAttrDirectory);
}

TEST_F(Listing, TheRootHasNoParentAndAMissingDirectoryIsAnError) {
  const auto root = List("/*.*", pc::kAttrDirectory);
  for (const auto& e : root)
    EXPECT_NE(e.name, "..");
  pc::SearchRec rec;
  EXPECT_EQ(pc::FindFirst("NOWHERE/*.QVM", 0, rec), pc::kIoPathNotFound);
  EXPECT_EQ(pc::FindFirst("*.XYZ", 0, rec), pc::kIoNoMoreFiles);
}

TEST_F(Listing, AHostNameOutsideCodePage437ShowsAQuestionMarkButKeepsItsRealName) {
  dir_.Write("\xE2\x99\xAB_\xE6\x97\xA5.qvm", "x");  // a note sign (in 437) and a CJK letter (not)
  const auto files = List("*.QVM", 0);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "\x0E_?.qvm");
  pc::DosFile f;
  pc::AssignHostPath(f, files[0].host_name);
  pc::SetIoChecking(false);
  EXPECT_EQ(pc::Reset(f, 1), 0);
  pc::Close(f);
}

TEST_F(Listing, ADirectoryOutsideCodePage437IsListedByItsHostPath) {
  const std::string odd = "\xE6\x97\xA5";
  std::filesystem::create_directory(dir_.path() / odd);
  dir_.Write(odd + "/a.qvm", "x");
  pc::SearchRec rec;
  ASSERT_EQ(pc::FindFirstIn((dir_.path() / odd).string() + "/", "*.QVM", 0, rec), 0);
  EXPECT_EQ(rec.entry.name, "a.qvm");
  EXPECT_EQ(pc::FindNext(rec), pc::kIoNoMoreFiles);
  // Its code page 437 form names no directory.
  EXPECT_EQ(pc::FindFirst(pc::Utf8ToCp437(dir_.str() + "/" + odd) + "/*.QVM", 0, rec),
            pc::kIoPathNotFound);
}

// Sizes of 4 GiB and more, and times outside the DOS dates, are held at the
// ends of their ranges, not wrapped.
TEST_F(Listing, HugeSizesAndTimesOutsideTheDosDatesAreClamped) {
  dir_.Write("huge.qvm", "");
  dir_.Write("old.qvm", "");
  dir_.Write("late.qvm", "");
  std::filesystem::resize_file(dir_.path() / "huge.qvm", (std::uintmax_t{5} << 30) + 7);
  const auto set_time = [&](const char* name, std::time_t when) {
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes((dir_.path() / name).c_str(), times), 0);
  };
  set_time("old.qvm", 86400 * 365);                   // 1971
  set_time("late.qvm", std::time_t{4200000000} * 2);  // about 2236
  const auto files = List("*.QVM", 0);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "huge.qvm");
  EXPECT_EQ(files[0].size, 0xFFFFFFFFu);
  EXPECT_EQ(pc::UnpackTime(files[2].time), (pc::DateTime{1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(pc::UnpackTime(files[1].time), (pc::DateTime{2107, 12, 31, 23, 59, 58}));
}

TEST(PackedTime, PacksAndUnpacksTheDosLayout) {
  const pc::DateTime t{1999, 12, 31, 23, 59, 58};
  const std::uint32_t packed = pc::PackTime(t);
  EXPECT_EQ(packed >> 16, (19u << 9) | (12u << 5) | 31u);
  EXPECT_EQ(packed & 0xFFFF, (23u << 11) | (59u << 5) | 29u);
  EXPECT_EQ(pc::UnpackTime(packed), t);
  EXPECT_EQ(pc::UnpackTime(pc::PackHostTime(0)), pc::DateTime{});  // before 1980
}

}  // namespace
